#pragma once
// A whole training session in the exercise window, headless on the virtual clock: a data module
// over a fixture archive, a real settings form for the settings, and a script of steps, each
// waiting for its moment (a state of the window, some seconds) and then acting as a user does.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/ResDatWriter.h"
#include "chrome/ControlPanel.h"
#include "data/DataModule.h"
#include "exercise/ShowExerUnit.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/win/Windows.h"
#include "settings/PanelCont.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"
#include "util/Log.h"

using S = SessionState;

class SessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (backend) backend->SetIdleHook(nullptr);
        if (data) data->Free();
        delete owner;
        s_self = nullptr;
        SetLogBaseFolder("");
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Builds the archive (material and media given in UTF-8, names with "/" or "\") and the
    // data module, settings form and exercise window over it.
    void Load(const std::string& materialUtf8, const std::map<std::string, std::string>& media = {}) {
        backend = &platform::UseHeadlessBackend();
        dir = testsupport::FreshTestFolder("quimbel-session");
        SetLogBaseFolder(dir.string());
        CResDatWriter writer;
        const std::string text = platform::Utf8ToCp1250(materialUtf8);
        writer.Add("Quimbel.txt", rkText, std::vector<uint8_t>(text.begin(), text.end()));
        for (const auto& [name, bytes] : media) {
            std::string archived = platform::Utf8ToCp1250(name);
            for (char& c : archived)
                if (c == '/') c = '\\';
            writer.Add(archived, rkUnknown, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        writer.WriteToFile((dir / "kyr_Quimbel.dat").string());
        owner = new TComponent(nullptr);
        data = NewComponent<TQuimbelData>(owner, dir.string() + "/");
        ASSERT_EQ(data->error, 0);
        form = new TQuimbelPanelForm(owner);
        data->panelForm = form;
        window = NewComponent<TQuimbelShowExer>(owner, data);
        s_self = this;
        data->callback = &Deliver;
        data->taskCallback = &DeliverTask;
    }

    // ---- The script of a session
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
        std::string what;
    };

    // When the window enters `state` (it is there at the step's turn): act.
    void At(S state, std::function<void()> act, const std::string& what = "") {
        steps.push_back({[this, state] { return window->State() == state; }, std::move(act),
                         what.empty() ? "state " + std::to_string(int(state)) : what});
    }
    // Once `seconds` of virtual time have passed since the step before it: act.
    void After(double seconds, std::function<void()> act = nullptr) {
        auto due = std::make_shared<int64_t>(-1);
        const int64_t ms = static_cast<int64_t>(seconds * 1000 + 0.5);
        steps.push_back({[this, due, ms] {
                             if (*due < 0) *due = backend->NowMs() + ms;
                             return backend->NowMs() >= *due;
                         },
                         std::move(act), "after " + std::to_string(seconds) + " s"});
    }
    void Key(WORD key, char ch = 0) { backend->QueueKey(key, ch); }
    void Verdict(char letter) { Key(static_cast<WORD>(letter), static_cast<char>(letter - 'A' + 'a')); }

    // Shows the window modally and runs the steps; after the last one time runs on until the
    // window closes. Fails a session that does not end within `limitSeconds`.
    int Run(double limitSeconds = 3600) {
        const int64_t limit = backend->NowMs() + static_cast<int64_t>(limitSeconds * 1000);
        backend->SetIdleHook([this, limit] {
            if (!steps.empty() && steps.front().ready()) {
                Step step = std::move(steps.front());
                steps.pop_front();
                if (step.act) step.act();
                return platform::HeadlessBackend::IdleResult::Progress;
            }
            if (backend->NowMs() > limit)
                throw Exception("the session went on past its limit, waiting for " +
                                (steps.empty() ? std::string("its end") : steps.front().what));
            backend->RequestAdvance(100);
            return platform::HeadlessBackend::IdleResult::Continue;
        });
        const int result = window->ShowModal();
        EXPECT_TRUE(steps.empty()) << "the session ended before " << steps.front().what;
        steps.clear();
        return result;
    }

    // ---- What the session left
    static void Deliver(TRN_RESULTS& r) {
        TRN_RESULTS copy = r;
        copy.script = platform::PoolString();
        copy.props = platform::PoolString();
        s_self->delivered.push_back(copy);
        // Whatever a session did, its task reports agree with its record.
        s_self->ExpectTasksAgree(r);
        s_self->sessionStart = s_self->tasks.size();
    }

    // A task report as a host keeps it: the record without its strings, their texts beside it.
    struct Task {
        TRN_TASK record;
        std::string textForm, expected, given; // UTF-8
    };
    static void DeliverTask(const TRN_TASK& t) {
        Task copy;
        copy.record = t;
        copy.record.textForm = copy.record.expected = copy.record.given = platform::PoolString();
        copy.textForm = platform::Cp1250ToUtf8(t.textForm.Text());
        copy.expected = platform::Cp1250ToUtf8(t.expected.Text());
        copy.given = platform::Cp1250ToUtf8(t.given.Text());
        s_self->tasks.push_back(copy);
    }
    // The reports of the session that just ended.
    std::vector<Task> SessionTasks() const {
        return {tasks.begin() + static_cast<std::ptrdiff_t>(lastSessionStart), tasks.end()};
    }

    // The reports since the last session's record are numbered 1, 2, ...; a repeat adds to no
    // counter; the counters added, outside a level the break-off dropped, sum to the record's,
    // and the reaction times counted give its minimum, maximum and mean.
    void ExpectTasksAgree(const TRN_RESULTS& r) {
        lastSessionStart = sessionStart;
        std::set<int> dropped;
        for (size_t i = sessionStart; i < tasks.size(); ++i)
            if (tasks[i].record.levelDropped) dropped.insert(tasks[i].record.levelRun);
        int correct = 0, incorrect = 0, timeExp = 0, reactions = 0;
        double sum = 0;
        float min = 100, max = 0;
        for (size_t i = sessionStart; i < tasks.size(); ++i) {
            const TRN_TASK& t = tasks[i].record;
            EXPECT_EQ(t.size, sizeof(TRN_TASK));
            EXPECT_EQ(t.sequence, static_cast<int>(i - sessionStart) + 1);
            EXPECT_FALSE(tasks[i].textForm.empty());
            if (t.repeat) {
                EXPECT_EQ(t.addedCorrect + t.addedIncorrect + t.addedTimeExp + t.reactionCounted, 0);
            }
            if (dropped.count(t.levelRun)) continue;
            correct += t.addedCorrect;
            incorrect += t.addedIncorrect;
            timeExp += t.addedTimeExp;
            if (t.reactionCounted) {
                min = reactions == 0 ? t.reaction : std::min(min, t.reaction);
                max = reactions == 0 ? t.reaction : std::max(max, t.reaction);
                sum += t.reaction;
                ++reactions;
            }
        }
        EXPECT_EQ(correct, r.correct);
        EXPECT_EQ(incorrect, r.incorrect);
        EXPECT_EQ(timeExp, r.timeExp);
        EXPECT_EQ(min, r.reactionMin);
        EXPECT_EQ(max, r.reactionMax);
        EXPECT_NEAR(reactions ? sum / reactions : 0.0, r.reactionMean, 1e-3 + 1e-5 * r.reactionMean);
    }
    const TRN_RESULTS& Record() const { return delivered.back(); }
    const TrainingLevel& Level() const { return data->Level(); }
    ControlPanel* Panel() const { return window->Panel(); }
    std::string Caption(TControl* c) const { return platform::Cp1250ToUtf8(c->Caption()); }
    std::string Main() const { return Caption(window->LMainInfo); }

    static inline SessionTest* s_self = nullptr;
    std::filesystem::path dir;
    platform::HeadlessBackend* backend = nullptr;
    TComponent* owner = nullptr;
    TQuimbelData* data = nullptr;
    TQuimbelPanelForm* form = nullptr;
    TQuimbelShowExer* window = nullptr;
    std::deque<Step> steps;
    std::vector<TRN_RESULTS> delivered;
    std::vector<Task> tasks;     // every task report, of every session
    size_t sessionStart = 0;     // the first report of the session being played
    size_t lastSessionStart = 0; // the first report of the session that ended last
};
