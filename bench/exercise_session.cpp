// The exercise window's work in a session, on the demo archive (512 x 512 pictures) at
// 1920 x 1080: preparing a task (the next task chosen, the texts, the hints, the layout, the
// pictures decoded at the size they are shown) with its parts on their own; one 100 ms tick
// in the answer phase, without drawing; a whole 30-minute supervised session on the virtual
// clock with the reaction limit at its 10 s minimum and every task timing out, its ticks and
// its tasks counted apart.
#include <chrono>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "data/DataModule.h"
#include "exercise/SentenceLayout.h"
#include "exercise/ShowExerUnit.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Shape.h"
#include "platform/win/Windows.h"
#include "settings/PanelCont.h"
#include "util/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The demo archive the build makes beside the host, and a data module with its settings form.
struct Module {
    Module() {
        backend = &platform::UseHeadlessBackend();
        backend->SetScreenSize(kWidth, kHeight);
        logs = fs::temp_directory_path() / ("quimbel-bench-" + std::to_string(::getpid()));
        fs::create_directories(logs);
        SetLogBaseFolder(logs.string());
        owner = new TComponent(nullptr);
        data = NewComponent<TQuimbelData>(owner, AnsiString(QUIMBEL_DEMO_FOLDER "/"));
        form = new TQuimbelPanelForm(owner);
        data->panelForm = form;
    }
    ~Module() {
        data->Free();
        delete owner;
        SetLogBaseFolder("");
        fs::remove_all(logs);
    }
    bool Ready() const { return data->error == 0; }

    platform::HeadlessBackend* backend = nullptr;
    fs::path logs;
    TComponent* owner = nullptr;
    TQuimbelData* data = nullptr;
    TQuimbelPanelForm* form = nullptr;
};

// The components the layout places, on a borderless form of the screen's size, as the window
// has them.
struct Sentence {
    explicit Sentence(TComponent* owner) {
        form = new TForm(owner);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, kWidth, kHeight);
        SentenceComponents c;
        c.client = form;
        auto label = [&](int height, bool bold) {
            auto* l = new TLabel(form);
            l->SetParent(form);
            l->SetParentFont(false);
            l->Font()->SetName("Arial");
            l->Font()->SetHeight(-height);
            if (bold) l->Font()->SetStyle({fsBold});
            return l;
        };
        for (auto& w : c.LWord)
            w = label(35, false);
        for (auto& f : c.ShWrdFram) {
            f = new TShape(form);
            f->SetParent(form);
        }
        for (auto& d : c.LDots)
            d = label(35, true);
        for (auto& i : c.Image) {
            i = new TImage(form);
            i->SetParent(form);
            i->SetStretch(true);
        }
        for (auto& l : c.LLett)
            l = label(37, true);
        c.LMainInfo = label(32, false);
        c.LResultWord = label(35, true);
        layout = std::make_unique<SentenceLayout>(c);
        SngQuest none;
        layout->applyResize(none, nullptr);
    }
    // The window's first-letter hint: the first cell of every gap shown before its dots.
    void Hints() {
        SentenceLayoutState& s = layout->state();
        for (int i = 0; i < s.missCount; ++i) {
            const int first = s.missFirstCell[i];
            if (first >= s.missFirstCell[i + 1]) continue;
            s.revealed[first] = true;
            TLabel* dots = layout->components().LDots[i];
            dots->SetCaption(s.cellText[first] + dots->Caption());
        }
    }
    TForm* form = nullptr;
    std::unique_ptr<SentenceLayout> layout;
};

// Chooses a group with pictures in every gap and reports the task before the next one, as the
// window does after a verdict.
void Select(TQuimbelData* data, SngQuest& task, bool& first) {
    if (!first) {
        task.given = task.expected;
        task.reactionLeft = 5;
        data->RecordResult(task);
    }
    first = false;
    if (data->NextTask(task) <= 0) {
        data->ResetSession();
        data->StartTraining();
        data->NextTask(task);
    }
}

void SetUpSayings(Module& m) {
    m.form->CkPowiedzenia->SetChecked(true);
    m.data->ResetSession();
    m.data->StartTraining();
}

// ---------------------------------------------------------------- preparing a task

// part: 0 everything, 1 selection, 2 texts, 3 hints and layout, 4 decoding the pictures.
void BM_PrepareTask(benchmark::State& state) {
    Module m;
    if (!m.Ready()) {
        state.SkipWithError("no demo archive beside the host: build the content first");
        return;
    }
    SetUpSayings(m);
    Sentence s(m.owner);
    SngQuest task;
    bool first = true;
    const int part = int(state.range(0));
    RESDATFILE& archive = m.data->Archive();
    for (auto _ : state) {
        // The whole and the selection time the choice of the task; the other parts start
        // from a chosen one.
        const bool selectionTimed = part <= 1;
        if (!selectionTimed) state.PauseTiming();
        Select(m.data, task, first);
        if (part == 3) s.layout->buildTaskTexts(task, nullptr);
        if (!selectionTimed) state.ResumeTiming();
        switch (part) {
        case 0:
            s.layout->buildTaskTexts(task, &archive);
            s.Hints();
            s.layout->layoutSentence(task);
            break;
        case 2:
            s.layout->buildTaskTexts(task, nullptr);
            break;
        case 3:
            s.Hints();
            s.layout->layoutSentence(task);
            break;
        case 4:
            // The pictures alone, at the size the layout can give them.
            for (size_t i = 0; i < task.pictures.size() && i < kLayoutGaps; ++i)
                archive.loadPicture(task.pictures[i], s.layout->components().Image[i],
                                    SentenceLayout::largestPictureSide(task, int(i), kWidth, kHeight));
            break;
        default:
            break;
        }
        benchmark::DoNotOptimize(s.layout->state().baseSize);
    }
    static const char* const kParts[] = {"whole: selection, texts, hints, layout, pictures", "selection",
                                         "texts", "hints and layout", "pictures decoded"};
    state.SetLabel(kParts[part]);
}
BENCHMARK(BM_PrepareTask)
    ->ArgName("part")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- a tick in the answer phase

void BM_AnswerTick(benchmark::State& state) {
    Module m;
    if (!m.Ready()) {
        state.SkipWithError("no demo archive beside the host: build the content first");
        return;
    }
    m.form->CkPowiedzenia->SetChecked(true);
    auto* window = NewComponent<TQuimbelShowExer>(m.owner, m.data);
    window->Show();
    // Supervised without a verdict, the answer phase lasts as long as the benchmark needs.
    while (window->State() != SessionState::Answer)
        window->TimerTimer(window);
    for (auto _ : state)
        window->TimerTimer(window);
    if (window->State() != SessionState::Answer) state.SkipWithError("the answer phase ended");
    window->Hide();
}
BENCHMARK(BM_AnswerTick)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- a whole session

void BM_WholeSession(benchmark::State& state) {
    Module m;
    if (!m.Ready()) {
        state.SkipWithError("no demo archive beside the host: build the content first");
        return;
    }
    m.form->CkPowiedzenia->SetChecked(true);
    m.form->CkCzasReakcji->SetChecked(true);
    m.form->ECzasReakcji->SetText("10");
    m.form->ECzasTreningu->SetText("30");
    auto* window = NewComponent<TQuimbelShowExer>(m.owner, m.data);
    using Clock = std::chrono::steady_clock;
    int64_t ticks = 0, tasks = 0;
    Clock::duration inTicks{}, inTaskTicks{};
    // Every tick timed; those that load a task counted apart.
    window->Timer->OnTimer = [&](TObject* sender) {
        const auto before = Clock::now();
        const bool loads =
            window->State() == SessionState::BetweenTasks || window->State() == SessionState::Instruction;
        window->TimerTimer(sender);
        const auto spent = Clock::now() - before;
        ++ticks;
        if (loads && window->State() == SessionState::TaskShown) {
            ++tasks;
            inTaskTicks += spent;
        } else {
            inTicks += spent;
        }
    };
    // The therapist gives "MINĄŁ CZAS" as soon as it is offered.
    m.backend->SetIdleHook([&] {
        if (window->State() == SessionState::Answer && window->Task().reactionLeft < 0 &&
            m.backend->QueuedInput() == 0)
            m.backend->QueueKey('M', 'm');
        else
            m.backend->RequestAdvance(100);
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    for (auto _ : state) {
        ticks = tasks = 0;
        inTicks = inTaskTicks = {};
        window->ShowModal();
    }
    m.backend->SetIdleHook(nullptr);
    const double plain = std::chrono::duration<double, std::micro>(inTicks).count();
    const double loading = std::chrono::duration<double, std::micro>(inTaskTicks).count();
    state.counters["ticks"] = double(ticks);
    state.counters["tasks"] = double(tasks);
    state.counters["us_per_tick"] = ticks > tasks ? plain / double(ticks - tasks) : 0;
    state.counters["us_per_task_tick"] = tasks ? loading / double(tasks) : 0;
    state.counters["ticks_ms"] = plain / 1000;
    state.counters["tasks_ms"] = loading / 1000;
}
BENCHMARK(BM_WholeSession)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
