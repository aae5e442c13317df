// Lays out arbitrary tasks in the exercise window's components at arbitrary client sizes: words
// of any bytes and length, any number of words and gaps (beyond the 12 words, 3 gaps and 30
// letter cells the window has), any group and level, hints as the window sets them, then the
// resize, the restored display and the sentence on one line. Any crash or stray read is a
// finding, and so is a layout state outside the component tables.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/SngQuest.h"
#include "exercise/SentenceLayout.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Shape.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The window's components as it creates them, with its design fonts; made once.
struct Window {
    Window() {
        platform::UseHeadlessBackend();
        SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) {});
        owner = std::make_unique<TComponent>(nullptr);
        form = new TForm(owner.get());
        form->SetBorderStyle(bsNone);
        c.client = form;
        auto label = [&](int height, bool bold) {
            auto* l = new TLabel(owner.get());
            l->SetParent(form);
            l->Font()->SetName("Arial");
            l->Font()->SetHeight(-height);
            if (bold) l->Font()->SetStyle({fsBold});
            return l;
        };
        c.LMainInfo = label(32, false);
        for (auto& w : c.LWord)
            w = label(35, false);
        for (auto& l : c.LLett) {
            l = label(37, true);
            l->SetCaption("_");
        }
        for (auto& f : c.ShWrdFram) {
            f = new TShape(owner.get());
            f->SetParent(form);
        }
        for (auto& d : c.LDots)
            d = label(35, true);
        c.LResultWord = label(35, true);
        for (auto& im : c.Image) {
            im = new TImage(owner.get());
            im->SetParent(form);
            im->SetStretch(true);
        }
        layout = std::make_unique<SentenceLayout>(c);
    }
    std::unique_ptr<TComponent> owner;
    TForm* form = nullptr;
    SentenceComponents c;
    std::unique_ptr<SentenceLayout> layout;
};

// Client sides: mostly screen-like, sometimes degenerate or far beyond any screen.
int Side(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeIntegralInRange(0, 40);
    case 1:
        return in.ConsumeIntegralInRange(0, 20000);
    default:
        return in.ConsumeIntegralInRange(200, 4000);
    }
}

SngQuest Task(FuzzedDataProvider& in) {
    SngQuest task;
    task.group = in.ConsumeIntegralInRange(0, 3);
    task.level = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 20) : in.ConsumeIntegral<int32_t>();
    task.noPictures = task.group == 0 && task.level > 14 ? 1 : 0;
    const int words = in.ConsumeIntegralInRange(0, 20);
    for (int i = 0; i < words; ++i) {
        std::string w = in.ConsumeRandomLengthString(120);
        w.erase(std::remove(w.begin(), w.end(), '\0'), w.end());
        if (w.empty()) w = "a";
        task.words.push_back(w);
    }
    // Gaps as the loader gives them, ascending and distinct, but as many as the input wants and
    // possibly past the sentence (the layout shows no more than it has labels for).
    const int gaps = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < gaps; ++i)
        task.gaps.push_back(in.ConsumeIntegralInRange(0, words + 3));
    std::sort(task.gaps.begin(), task.gaps.end());
    task.gaps.erase(std::unique(task.gaps.begin(), task.gaps.end()), task.gaps.end());
    for (size_t i = 0; i < (task.group == 3 ? size_t(1) : task.gaps.size()); ++i)
        task.pictures.push_back("pic\\p" + std::to_string(i) + ".jpg");
    return task;
}

void CheckState(const SentenceLayoutState& s) {
    Require(s.wordCount >= 0 && s.wordCount <= kLayoutWords);
    Require(s.missCount >= 0 && s.missCount <= kLayoutGaps);
    Require(s.cellCount >= 0 && s.cellCount <= kLayoutCells);
    Require(s.lineCount == 1 || s.lineCount == 2);
    Require(s.baseSize >= 1);
    for (int i = 0; i < s.missCount; ++i)
        Require(s.missWord[size_t(i)] >= 0 && s.missWord[size_t(i)] < s.wordCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Window w;
    FuzzedDataProvider in(data, size);
    w.form->SetClientWidth(Side(in));
    w.form->SetClientHeight(Side(in));
    const SngQuest task = Task(in);
    const int hint = in.ConsumeIntegralInRange(0, 2); // none, first letter, first syllable

    w.layout->buildTaskTexts(task, nullptr);
    SentenceLayoutState& s = w.layout->state();
    // The hints as the window applies them: revealed cells and the gap captions.
    for (int i = 0; i < s.missCount && hint != 0; ++i) {
        const int first = s.missFirstCell[size_t(i)];
        if (first >= s.missFirstCell[size_t(i) + 1]) continue;
        AnsiString caption = s.cellText[size_t(first)];
        s.revealed[size_t(first)] = true;
        if (hint == 2) {
            const AnsiString syllable = FirstSyllable(task.words[size_t(s.missWord[size_t(i)])]);
            int chars = s.cellChars[size_t(first)];
            for (int cell = first + 1; cell < s.missFirstCell[size_t(i) + 1] && chars < int(syllable.size());
                 ++cell) {
                s.revealed[size_t(cell)] = true;
                caption += s.cellText[size_t(cell)];
                chars += s.cellChars[size_t(cell)];
            }
        }
        w.c.LDots[size_t(i)]->SetCaption(caption + "...");
    }
    w.layout->layoutSentence(task);
    CheckState(s);
    for (int i = 0; i < kLayoutGaps; ++i)
        Require(SentenceLayout::largestPictureSide(task, i, w.form->ClientWidth(), w.form->ClientHeight()) >=
                0);

    if (in.ConsumeBool()) {
        w.form->SetClientWidth(Side(in));
        w.form->SetClientHeight(Side(in));
        w.layout->applyResize(task, [](TObject*, TMouseButton, TShiftState, int, int) {});
        CheckState(s);
    }
    w.layout->restoreTaskDisplay(task);
    w.layout->showSentenceOnOneLine(task);
    w.layout->placeResultWord();
    return 0;
}
