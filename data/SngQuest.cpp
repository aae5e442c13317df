/*
 * Converts group numbers to codes and back, writes a task as one line of text, and judges an
 * answer by comparing two stored strings, so expected and given must be filled before IsCorrect is
 * called.
 */
#include "data/SngQuest.h"

#include <array>

#include "platform/rtl/SysUtils.h"
#include "util/WordText.h"

namespace {

const std::array<const char*, kQuestGroupCount> kGroupCodes = {"PDST", "DPOR", "DPOW", "DPRZ"};

} // namespace

AnsiString QuestGroupCode(int group) {
    if (group < 0 || group >= kQuestGroupCount) return AnsiString();
    return kGroupCodes[group];
}

int QuestGroupOfCode(const AnsiString& code) {
    for (int g = 0; g < kQuestGroupCount; ++g)
        if (code == kGroupCodes[g]) return g;
    return -1;
}

bool SngQuest::IsCorrect() const {
    return AnsiUpperCase(given) == AnsiUpperCase(expected);
}

AnsiString SngQuest::TextForm() const {
    AnsiString text = QuestGroupCode(group) + IntToStr(level);
    for (const AnsiString& w : words)
        text += " " + w;
    for (size_t i = 0; i < gaps.size(); ++i) {
        // A proverb has one answer for the whole sentence; its further gaps show their word.
        AnsiString answer;
        // With gaps {1, 3} and the single answer "kot", the first gap prints "2{kot}"; the second
        // finds no entry and falls back to word 3, lower-cased and without its closing marks,
        // after the number 4.
        if (i < answers.size())
            answer = answers[i];
        else if (gaps[i] >= 0 && static_cast<size_t>(gaps[i]) < words.size())
            answer = AnsiLowerCase(StripTrailingMarks(words[gaps[i]]));
        text += " " + IntToStr(gaps[i] + 1) + "{" + answer + "}";
    }
    return text;
}

AnsiString ExpectedAnswer(const SngQuest& item) {
    AnsiString expected;
    for (int32_t g : item.gaps)
        if (g >= 0 && static_cast<size_t>(g) < item.words.size())
            expected += StripTrailingMarks(item.words[g]);
    return expected;
}
