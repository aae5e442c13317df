/*
 * Creates the labels, shapes and images that SentenceLayout positions, so a test can lay out a
 * sentence without the real window. SetUp hangs the controls on one form, stores their pointers in
 * the component struct and then constructs the layout from it. A test builds a task with MakeTask,
 * may resize the form, and calls Lay, which fills the texts, applies a hint and runs the layout.
 * The outcome is read from the controls' positions and from the returned state.
 */
#pragma once
// The components of the exercise window that the sentence layout places, built on a plain
// borderless form with the window's design fonts, at a client size the test chooses.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/SngQuest.h"
#include "exercise/SentenceLayout.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Shape.h"
#include "util/Syll.h"

enum class Hint { None, FirstLetter, FirstSyllable };

// A task as the data module hands it out: UTF-8 words split at spaces, 0-based gaps.
inline SngQuest MakeTask(const std::string& utf8Sentence, std::vector<int32_t> gaps, int group = 1,
                         int level = 1) {
    SngQuest task;
    // Converted before the split, so that each Polish letter is one byte and a word's size counts
    // letters.
    std::istringstream in(platform::Utf8ToCp1250(utf8Sentence));
    for (std::string word; in >> word;)
        task.words.push_back(word);
    task.gaps = std::move(gaps);
    task.group = group;
    task.level = level;
    task.noPictures = group == 0 && level > 14 ? 1 : 0;
    // One picture per gap, except in group 3, which gets a single one: gaps {1, 4, 8} there give
    // only picture0.jpg.
    for (size_t i = 0; i < (group == 3 ? size_t(1) : task.gaps.size()); ++i)
        task.pictures.push_back("pic\\picture" + std::to_string(i) + ".jpg");
    return task;
}

class SentenceLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseHeadlessBackend();
        owner = std::make_unique<TComponent>(nullptr);
        form = new TForm(owner.get());
        form->SetBorderStyle(bsNone);
        Resize(1024, 768);
        c.client = form;
        auto label = [&](int height, bool bold) {
            auto* l = new TLabel(owner.get());
            l->SetParent(form);
            l->Font()->SetName("Arial");
            // By the VCL convention a negative height is that of the characters, without the
            // font's internal leading.
            l->Font()->SetHeight(-height);
            if (bold) l->Font()->SetStyle({fsBold});
            return l;
        };
        c.LMainInfo = label(32, false);
        for (auto& w : c.LWord)
            w = label(35, false);
        for (size_t i = 0; i < c.LLett.size(); ++i) {
            c.LLett[i] = label(i == 20 ? 32 : 37, true);
            c.LLett[i]->SetColor(TColor(15268349));
            c.LLett[i]->SetCaption("_");
        }
        for (auto& f : c.ShWrdFram) {
            f = new TShape(owner.get());
            f->SetParent(form);
        }
        for (auto& d : c.LDots) {
            d = label(35, true);
            d->SetColor(TColor(10801789));
        }
        c.LResultWord = label(35, true);
        c.LResultWord->SetTransparent(true);
        c.LResultWord->Hide();
        for (auto& im : c.Image) {
            im = new TImage(owner.get());
            im->SetParent(form);
            im->SetStretch(true);
        }
        layout = std::make_unique<SentenceLayout>(c);
    }

    void Resize(int width, int height) {
        form->SetClientWidth(width);
        form->SetClientHeight(height);
    }

    // Texts, the hints as the window sets them (revealed cells, gap captions), then the layout.
    const SentenceLayoutState& Lay(const SngQuest& task, Hint hint = Hint::None) {
        // Must come first: the hint code below reads the cells and gap ranges from the state this
        // fills.
        layout->buildTaskTexts(task, nullptr);
        SentenceLayoutState& s = layout->state();
        for (int i = 0; i < s.missCount && hint != Hint::None; ++i) {
            // The cells of gap i run from missFirstCell[i] up to, but not including,
            // missFirstCell[i + 1].
            const int first = s.missFirstCell[size_t(i)];
            if (first >= s.missFirstCell[size_t(i) + 1]) continue; // no cell left for it
            AnsiString caption = s.cellText[size_t(first)];
            s.revealed[size_t(first)] = true;
            if (hint == Hint::FirstSyllable) {
                const AnsiString syllable = FirstSyllable(task.words[size_t(s.missWord[size_t(i)])]);
                // A syllable as long as missLength would give the whole word away, so then only
                // the first cell stays revealed.
                if (int(syllable.size()) < s.missLength[size_t(i)]) {
                    // A cell can hold several characters, so characters are counted, not cells.
                    // For a syllable of 3, cells of 2 and 1 characters are enough.
                    int chars = s.cellChars[size_t(first)];
                    for (int cell = first + 1;
                         cell < s.missFirstCell[size_t(i) + 1] && chars < int(syllable.size()); ++cell) {
                        s.revealed[size_t(cell)] = true;
                        caption += s.cellText[size_t(cell)];
                        chars += s.cellChars[size_t(cell)];
                    }
                }
            }
            c.LDots[size_t(i)]->SetCaption(caption + "...");
        }
        layout->layoutSentence(task);
        return s;
    }
    // Hint is a scoped enum and does not convert to bool, so the two overloads cannot be confused.
    const SentenceLayoutState& Lay(const SngQuest& task, bool firstLetterHint) {
        return Lay(task, firstLetterHint ? Hint::FirstLetter : Hint::None);
    }

    // The labels a patient sees in the sentence, in sentence order.
    std::vector<TLabel*> ShownLabels() const {
        // Word labels are gathered first, then gap labels; a gap label with an empty caption is
        // left out even when visible.
        std::vector<TLabel*> shown;
        for (TLabel* l : c.LWord)
            if (l->Visible()) shown.push_back(l);
        for (TLabel* l : c.LDots)
            if (l->Visible() && !l->Caption().empty()) shown.push_back(l);
        return shown;
    }

    static int Right(const TControl* x) { return x->Left() + x->Width(); }
    static int Bottom(const TControl* x) { return x->Top() + x->Height(); }
    // The comparisons are strict, so touching edges do not overlap: a label ending at 50 and one
    // starting at 50 pass.
    static bool Overlap(const TControl* a, const TControl* b) {
        return a->Left() < Right(b) && b->Left() < Right(a) && a->Top() < Bottom(b) && b->Top() < Bottom(a);
    }

    // Members are destroyed in reverse order, so the layout goes before the owner of the controls
    // it works on.
    std::unique_ptr<TComponent> owner;
    TForm* form = nullptr;
    SentenceComponents c;
    std::unique_ptr<SentenceLayout> layout;
};
