// The sentence layout of one task on the window's components (headless, text measured as on
// screen): the texts and cells, then the layout with its shrinking loop, at 1920 x 1080 and
// 1024 x 768, for a sentence that fits at once and one that shrinks several steps.
#include <memory>
#include <sstream>

#include <benchmark/benchmark.h>

#include "data/SngQuest.h"
#include "exercise/SentenceLayout.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Shape.h"

namespace {

// Builds a task from a UTF-8 sentence. The text is converted first and then split at whitespace,
// so punctuation stays with its word: "Gdyby kózka nie skakała, to by nóżki nie złamała." gives
// nine words, the fourth being "skakała,". The gaps are stored as given, without a check against
// the word count.
SngQuest Task(const char* utf8, std::vector<int32_t> gaps, int group) {
    SngQuest task;
    std::istringstream in(platform::Utf8ToCp1250(utf8));
    for (std::string word; in >> word;)
        task.words.push_back(word);
    task.gaps = std::move(gaps);
    task.group = group;
    task.level = 3;
    return task;
}

// Holds the form and the controls that the layout works on. The backend is set before any
// component is made, and the component table is filled completely before SentenceLayout receives
// it.
struct Window {
    Window(int width, int height) {
        platform::UseHeadlessBackend();
        owner = std::make_unique<TComponent>(nullptr);
        form = new TForm(owner.get());
        form->SetBorderStyle(bsNone);
        form->SetClientWidth(width);
        form->SetClientHeight(height);
        c.client = form;
        auto label = [&](int height, bool bold) {
            auto* l = new TLabel(owner.get());
            l->SetParent(form);
            l->Font()->SetName("Arial");
            // A negative height asks for the letter height itself; a positive one would include
            // the font's internal leading.
            l->Font()->SetHeight(-height);
            if (bold) l->Font()->SetStyle({fsBold});
            return l;
        };
        c.LMainInfo = label(32, false);
        c.LResultWord = label(35, true);
        for (auto& w : c.LWord)
            w = label(35, false);
        for (auto& l : c.LLett)
            l = label(37, true);
        for (auto& d : c.LDots)
            d = label(35, true);
        for (auto& f : c.ShWrdFram) {
            f = new TShape(owner.get());
            f->SetParent(form);
        }
        for (auto& im : c.Image) {
            im = new TImage(owner.get());
            im->SetParent(form);
            im->SetStretch(true);
        }
        layout = std::make_unique<SentenceLayout>(c);
    }
    // Declared before the layout on purpose: members are destroyed in reverse order, so the layout
    // goes first and the owner then frees the form and controls it points to.
    std::unique_ptr<TComponent> owner;
    TForm* form = nullptr;
    SentenceComponents c;
    std::unique_ptr<SentenceLayout> layout;
};

// range: client width, height, 1 for the long sentence.
void BM_TextsAndLayout(benchmark::State& state) {
    Window window(int(state.range(0)), int(state.range(1)));
    const SngQuest task =
        state.range(2)
            ? Task("Codziennie rano pijemy w kuchni gorącą herbatę z cytryną i miodem.", {2, 6, 9}, 0)
            : Task("Gdyby kózka nie skakała, to by nóżki nie złamała.", {1, 6}, 1);
    // The window is reused, so each pass begins with the state left by the one before. The texts
    // are built again before every layout, and the two calls must stay in this order.
    for (auto _ : state) {
        window.layout->buildTaskTexts(task, nullptr);
        window.layout->layoutSentence(task);
        benchmark::DoNotOptimize(window.layout->state().rowWidth);
    }
    state.counters["baseSize"] = window.layout->state().baseSize;
    // Integer division gives 87 for a width of 1920 and 46 for 1024. It is reported beside the
    // baseSize left by the last pass, so the two can be compared.
    state.counters["fullSize"] = int(state.range(0)) / 22;
}
BENCHMARK(BM_TextsAndLayout)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1024, 768, 0})
    ->Args({1024, 768, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
