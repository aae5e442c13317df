// Loads the fuzzer's bytes as the material text, with a media lookup that finds about every
// third name, then runs what the exercise window and the archive tool do with each item: its
// text form, expected answer, letter units and first syllables, and the resource check. Any
// crash or stray read is a finding, and so is an item the exercise window could not show
// (more than 12 words, 3 gaps or 30 letter cells, gaps outside the sentence or out of order,
// answers and pictures that do not match the gaps).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/rtl/SysUtils.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"
#include "util/WordText.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

CMemoryLogSink& Log() {
    static CMemoryLogSink sink;
    return sink;
}

size_t g_boxes = 0;

// The log stays in memory and message boxes are only counted: nothing waits, nothing is written.
void Setup() {
    static const bool done = [] {
        SetLogSink(&Log());
        SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) { ++g_boxes; });
        return true;
    }();
    (void)done;
}

bool Present(const AnsiString& name) {
    return std::hash<std::string>{}(AnsiLowerCase(name)) % 3 == 0;
}

void CheckItem(const SngQuest& item, int group) {
    Require(item.group == group);
    Require(item.soundsLooked == 1);
    Require(!item.words.empty() && item.words.size() <= size_t(kMaterialMaxWords));
    for (const AnsiString& w : item.words)
        Require(!w.empty() && w.size() <= size_t(kMaterialMaxTokenLength) + 1);
    Require(item.gaps.size() <= size_t(kMaterialMaxGaps));
    for (size_t i = 0; i < item.gaps.size(); ++i) {
        Require(item.gaps[i] >= 0 && size_t(item.gaps[i]) < item.words.size());
        if (i > 0) Require(item.gaps[i - 1] < item.gaps[i]);
    }
    if (group == 3) {
        Require(item.answers.size() == 1 && item.pictures.size() == 1);
    } else {
        Require(item.answers.size() == item.gaps.size() && item.pictures.size() == item.gaps.size());
    }
    Require(item.noPictures == (group == 0 && item.level > 14 ? 1 : 0));
    // Either both sounds or none.
    Require(item.promptSound.empty() == item.sentenceSound.empty());

    size_t cells = 0;
    for (int32_t g : item.gaps) {
        const AnsiString bare = StripTrailingMarks(item.words[size_t(g)]);
        Require(!bare.empty());
        const std::vector<AnsiString> units = LetterUnits(bare);
        size_t characters = 0;
        for (const AnsiString& u : units) {
            Require(u.size() == 1 || u.size() == 2);
            characters += u.size();
        }
        Require(characters == bare.size());
        cells += units.size();
        const AnsiString syllable = FirstSyllable(item.words[size_t(g)]);
        Require(syllable.size() <= bare.size());
    }
    Require(cells <= size_t(kMaterialMaxLetterCells));

    SngQuest task = item;
    task.expected = ExpectedAnswer(item);
    task.given = AnsiLowerCase(task.expected);
    Require(task.IsCorrect());
    Require(!task.TextForm().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    Log().lines.clear();
    g_boxes = 0;

    const AnsiString text(reinterpret_cast<const char*>(data), size);
    MaterialLoader loader(text, Present);
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    Require(loader.LoadMaterial(material, sounds, pictures) == 0);
    Require(material.size() == size_t(kQuestGroupCount));

    int lastLine = 0;
    size_t outside = 0;
    for (const MaterialNote& n : loader.Rejected()) {
        Require(n.line > lastLine);
        lastLine = n.line;
        Require(n.text.size() <= size_t(kMaterialMaxLineLength));
        if (n.problem == MaterialProblem::GapOutsideSentence) ++outside;
    }
    for (const MaterialNote& n : loader.Warnings())
        Require(n.text.size() <= size_t(kMaterialMaxLineLength));
    // Each line with a gap outside its sentence shows one box, and nothing else in the loader does.
    Require(g_boxes == outside);

    size_t items = 0;
    for (int g = 0; g < kQuestGroupCount; ++g)
        for (const SngQuest& item : material[size_t(g)]) {
            CheckItem(item, g);
            ++items;
        }
    // Two sound names per item.
    Require(sounds.size() == 2 * items);

    loader.CheckResources(sounds, pictures);
    Require(!Log().lines.empty());

    // The absent material: one log line, no item.
    MaterialLoader none(std::nullopt, Present);
    Require(none.LoadMaterial(material, sounds, pictures) == 1);
    Require(material.size() == size_t(kQuestGroupCount) && sounds.empty() && pictures.empty());
    return 0;
}
