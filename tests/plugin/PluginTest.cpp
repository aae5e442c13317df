// The module's boundary as a host meets it: the eight exports and the task callback's, the
// identity record, the return codes, the results and task callbacks and the exercise window's
// lifecycle, with kyr_Quimbel.so loaded by dlopen.
//
// The module finds its archive in the folder of the running executable. PluginTest runs here,
// with no archive beside this program. ReadyModuleTest needs an archive: each of its tests runs
// itself again in a copy of this program placed in a temporary folder beside a small archive,
// and reports the copy's outcome.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "abi/Exports.h"
#include "archive/ResDatWriter.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/StringPool.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Timer.h"
#include "platform/win/ExePath.h"
#include "platform/win/Windows.h"
#include "tests/support/LogRecords.h"
#include "tests/support/TestFolder.h"
#include "util/Log.h"

namespace {

namespace fs = std::filesystem;

// The exports as a host holds them, found with dlsym; Complete() when all eight are there.
struct Module : quimbel_abi::ModuleExports {
    void* handle = nullptr;
    const char* missing = "the library";

    Module() {
        handle = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        missing = quimbel_abi::BindExports(*this, [this](const char* name) { return dlsym(handle, name); });
    }
    ~Module() {
        if (handle) dlclose(handle);
    }
    bool Complete() const { return handle && !missing; }
};

void NoCallback(TRN_RESULTS&) {}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseHeadlessBackend();
        const std::string folder = platform::ToOsPath(ExtractFilePath(platform::ExecutablePath()));
        ASSERT_FALSE(fs::exists(folder + "kyr_Quimbel.dat"))
            << "these tests need a folder without an archive beside the test program";
        module = std::make_unique<Module>();
        ASSERT_TRUE(module->Complete()) << dlerror();
    }
    std::unique_ptr<Module> module;
};

TEST_F(PluginTest, ExportsExactlyTheNineFunctions) {
    const std::string command = std::string("nm -D --defined-only ") + MODULE_PATH;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> exported;
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), pipe.get())) {
        std::string text(line.data());
        const size_t blank = text.find_last_of(' ');
        const std::string name = text.substr(blank + 1, text.find_last_not_of("\r\n") - blank);
        const char type = text.size() > 17 ? text[17] : '?';
        if (type == 'T' || type == 'D' || type == 'B' || type == 'W' || type == 'V' || type == 'R')
            exported.insert(name);
    }
    const std::set<std::string> expected = {
        "InitializeScriptForms", "ShowExerForm",        "GetExerFormAddress",
        "GetPropFormAddress",    "GetPanelAddress",     "FinalizeScriptForms",
        "GetScriptInfo",         "SetCallbackFunction", "SetTaskCallbackFunction"};
    EXPECT_EQ(exported, expected);
    EXPECT_NE(module->SetTaskCallbackFunction, nullptr);
}

void NoTaskCallback(const TRN_TASK&) {}

// The task callback is stored as the results callback is: only while a data module exists.
TEST_F(PluginTest, TheTaskCallbackNeedsADataModule) {
    ASSERT_NE(module->SetTaskCallbackFunction, nullptr);
    EXPECT_EQ(module->SetTaskCallbackFunction(&NoTaskCallback), -1);
    auto* app = new TApplication(nullptr);
    auto* screen = new TScreen(nullptr);
    EXPECT_EQ(module->InitializeScriptForms(app, screen), -1);
    EXPECT_EQ(module->SetTaskCallbackFunction(&NoTaskCallback), 0);
    EXPECT_EQ(module->SetTaskCallbackFunction(nullptr), 0);
    EXPECT_EQ(module->FinalizeScriptForms(), 0);
    EXPECT_EQ(module->SetTaskCallbackFunction(&NoTaskCallback), -1);
    module.reset();
    delete screen;
    delete app;
}

// A library without the ninth export still binds: the eight are all a host needs.
TEST(BindExports, TheTaskExportIsOptional) {
    quimbel_abi::ModuleExports exports;
    int dummy = 0;
    const char* missing = quimbel_abi::BindExports(exports, [&](const char* name) -> void* {
        return std::string(name) == "SetTaskCallbackFunction" ? nullptr : &dummy;
    });
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(exports.SetTaskCallbackFunction, nullptr);
    missing = quimbel_abi::BindExports(exports, [&](const char* name) -> void* {
        return std::string(name) == "GetScriptInfo" ? nullptr : &dummy;
    });
    EXPECT_STREQ(missing, "GetScriptInfo");
}

TEST_F(PluginTest, IdentityRecordIsConstantAndZeroPadded) {
    EXPECT_EQ(module->GetScriptInfo(nullptr), 0);
    SCRIPT_INIT info;
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(module->GetScriptInfo(&info), 0); // before initialisation too
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    auto field = [bytes](size_t offset, size_t width, const char* text) {
        const size_t n = std::strlen(text);
        EXPECT_EQ(std::memcmp(bytes + offset, text, n), 0) << text;
        for (size_t i = offset + n; i < offset + width; ++i)
            EXPECT_EQ(bytes[i], 0) << text << " byte " << i;
    };
    field(0, 50, "Ekspresja");
    field(50, 80, "Ostrelka - Ekspresja");
    field(130, 30, "Quimbel");
}

TEST_F(PluginTest, MissingArchiveLeavesTheModuleFailedButFinalisable) {
    EXPECT_EQ(module->SetCallbackFunction(&NoCallback), -1);
    EXPECT_EQ(module->GetExerFormAddress(), nullptr);
    EXPECT_EQ(module->GetPropFormAddress(), nullptr);
    EXPECT_EQ(module->GetPanelAddress(), nullptr);

    auto* app = new TApplication(nullptr);
    auto* screen = new TScreen(nullptr);
    EXPECT_EQ(module->InitializeScriptForms(app, screen), -1);
    EXPECT_EQ(module->GetExerFormAddress(), nullptr);
    EXPECT_EQ(module->GetPropFormAddress(), nullptr);
    EXPECT_EQ(module->GetPanelAddress(), nullptr);
    EXPECT_EQ(module->SetCallbackFunction(&NoCallback), 0); // the data module exists
    EXPECT_EQ(module->ShowExerForm(1, 2), -1);
    EXPECT_EQ(app->FindComponent("QuimbelData") != nullptr, true); // owned by the host's application

    EXPECT_EQ(module->FinalizeScriptForms(), 0);
    EXPECT_EQ(app->FindComponent("QuimbelData"), nullptr);
    EXPECT_EQ(module->FinalizeScriptForms(), 0); // nothing left to destroy
    EXPECT_EQ(module->SetCallbackFunction(&NoCallback), -1);
    EXPECT_EQ(module->ShowExerForm(1, 2), -1);
    module.reset();
    delete screen;
    delete app;
}

// ---------------------------------------------------------------- a module with its archive

constexpr const char* kCopyVariable = "QUIMBEL_PLUGIN_TEST_COPY";

const char* kMaterial = "PDST 1 1 3 Ala ma kota.\n"
                        "PDST 1 1 3 Mama gotuje obiad.\n"
                        "PDST 1 1 3 Tata czyta gazetę.\n"
                        "PDST 2 1 3 Kot pije mleko.\n"
                        "PDST 2 1 3 Zima jest mroźna.\n"
                        "PDST 2 1 3 Wolny jak ptak.\n"
                        "PDST 2 1 3 Pies lubi kości.\n";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// What the host's callback saw, copied during the call as a host must.
struct Delivery {
    TRN_RESULTS results;
    std::string props;
    uint32_t propsHandle = 0;
    std::string windowState; // the window's state edit during the call
    bool timerRunning = true;
    int64_t atMs = 0;
    TDateTime now = 0;
    int windowWidth = 0, windowHeight = 0;
    bool panel1Visible = true;
};

class ReadyModuleTest : public ::testing::Test {
public:
    void SetUp() override {
        inCopy = std::getenv(kCopyVariable) != nullptr;
        if (!inCopy) {
            RunInCopy();
            return;
        }
        self = this;
        backend = &platform::UseHeadlessBackend();
        // The modal loop waits on virtual time: every wait moves the clock on by one tick, and
        // a therapist judges every answer right as soon as it is asked for.
        backend->SetIdleHook([this] {
            IdleStep();
            return platform::HeadlessBackend::IdleResult::Continue;
        });
        module = std::make_unique<Module>();
        ASSERT_TRUE(module->Complete()) << dlerror();
        app = new TApplication(nullptr);
        app->SetTitle("Ostrelka");
        screen = new TScreen(nullptr);
        ASSERT_EQ(module->InitializeScriptForms(app, screen), 0);
        window = module->GetExerFormAddress();
        ASSERT_NE(window, nullptr);
        timer = dynamic_cast<TTimer*>(window->FindComponent("Timer"));
        state = dynamic_cast<TEdit*>(window->FindComponent("EState"));
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(module->SetCallbackFunction(&Deliver), 0);
    }

    void TearDown() override {
        if (!inCopy) return;
        if (module) {
            EXPECT_EQ(module->FinalizeScriptForms(), 0);
            module.reset();
        }
        delete screen;
        delete app;
        self = nullptr;
    }

    // In the test program itself: runs this very test in a copy beside an archive. True there,
    // where the test's body has nothing more to do.
    bool InParent() const { return !inCopy; }

    void RunInCopy() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(info->test_suite_name()) + "." + info->name();
        const fs::path dir = testsupport::FreshTestFolder("quimbel-plugin");
        const fs::path copy = dir / "plugin_tests";
        fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
        CResDatWriter writer;
        const std::string text = platform::Utf8ToCp1250(kMaterial);
        writer.Add("Quimbel.txt", rkText, std::vector<uint8_t>(text.begin(), text.end()));
        writer.WriteToFile((dir / "kyr_Quimbel.dat").string());
        const std::string command = std::string(kCopyVariable) + "=1 '" + copy.string() +
                                    "' --gtest_filter='" + name + "' > '" + (dir / "output.txt").string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string output = ReadAll(dir / "output.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy failed:\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        fs::remove_all(dir);
    }

    static void Deliver(TRN_RESULTS& r) {
        Delivery d;
        d.results = r;
        d.results.script =
            platform::PoolString(); // the strings stay the module's: their text is copied below
        d.results.props = platform::PoolString();
        d.now = Date() + Time();
        d.props = platform::Cp1250ToUtf8(r.props.Text());
        d.propsHandle = r.props.Handle();
        d.windowState = self->state->Text();
        d.timerRunning = self->timer->Enabled();
        d.atMs = self->backend->NowMs();
        d.windowWidth = self->window->Width();
        d.windowHeight = self->window->Height();
        d.panel1Visible = dynamic_cast<TControl*>(self->window->FindComponent("Panel1"))->Visible();
        self->delivered.push_back(d);
        if (self->onDelivery) self->onDelivery();
    }

    // What a task report carried, copied during the call.
    struct TaskDelivery {
        uint32_t size = 0;
        int32_t sequence = 0, levelRun = 0;
        uint8_t outcome = 0, addedCorrect = 0;
        std::string textForm;
        uint32_t handle = 0; // of the text form
    };
    static void DeliverTask(const TRN_TASK& t) {
        self->taskReports.push_back({t.size, t.sequence, t.levelRun, t.outcome, t.addedCorrect,
                                     platform::Cp1250ToUtf8(t.textForm.Text()), t.textForm.Handle()});
    }

    TEdit* Edit(const char* name) const { return dynamic_cast<TEdit*>(app->FindComponent(name)); }

    void IdleStep() {
        if (autoVerdict && window->Visible() && state->Text() == "3")
            backend->QueueKey('T', 't');
        else
            backend->RequestAdvance(100);
        // No session of these tests lasts an hour of virtual time: one that does hangs.
        if (backend->NowMs() > 3600 * 1000) throw Exception("the session does not end");
    }

    // Lets the host's own loop run on for a while after a session.
    void RunHostLoop(int64_t ms) {
        backend->RequestAdvance(ms);
        while (backend->AdvancePending())
            platform::LoopStep();
    }

    std::vector<std::string> LogMessages() const {
        return testsupport::LogRecordTexts(ReadAll(platform::ToOsPath(LogFilePath("kyr_Quimbel", Date()))));
    }
    size_t PropertiesLines() const {
        size_t n = 0;
        for (const auto& m : LogMessages())
            n += m.rfind("Właściwości: ", 0) == 0;
        return n;
    }

    static inline ReadyModuleTest* self = nullptr;
    bool inCopy = false;
    platform::HeadlessBackend* backend = nullptr;
    std::unique_ptr<Module> module;
    TApplication* app = nullptr;
    TScreen* screen = nullptr;
    TForm* window = nullptr;
    TTimer* timer = nullptr;
    TEdit* state = nullptr;
    std::vector<Delivery> delivered;
    std::vector<TaskDelivery> taskReports;
    std::function<void()> onDelivery;
    bool autoVerdict = true;
};

TEST_F(ReadyModuleTest, SessionRunsItsTasksAndHandsItsResultsOnOnce) {
    if (InParent()) return;
    EXPECT_NE(module->GetPropFormAddress(), nullptr);
    ASSERT_NE(module->GetPanelAddress(), nullptr);
    EXPECT_EQ(module->GetPanelAddress()->Name(), "Panel_Quimbel");
    EXPECT_EQ(app->FindComponent("QuimbelShowExer"), window); // owned by the host's application

    const int64_t shownAt = backend->NowMs();
    EXPECT_EQ(module->ShowExerForm(7, -3), mrCancel);
    ASSERT_EQ(delivered.size(), 1u);
    const Delivery& d = delivered[0];
    EXPECT_GT(d.atMs - shownAt, 7 * 4000) << "seven tasks of a few seconds each";
    EXPECT_EQ(d.windowState, "11");
    EXPECT_FALSE(d.timerRunning);
    // Borderless and maximised, it covers the host's screen; the diagnostic panel stays hidden.
    EXPECT_EQ(d.windowWidth, screen->Width());
    EXPECT_EQ(d.windowHeight, screen->Height());
    EXPECT_FALSE(d.panel1Visible);
    // Three right answers raise level 1 to 2, four more raise it to 3, which has no items: the
    // training ends there.
    const TRN_RESULTS& r = d.results;
    EXPECT_EQ(r.hostArg1, 7);
    EXPECT_EQ(r.hostArg2, -3);
    EXPECT_EQ(r.levelStart, 1);
    EXPECT_EQ(r.levelStop, 2);
    EXPECT_EQ(r.correct, 7);
    EXPECT_EQ(r.incorrect, 0);
    EXPECT_EQ(r.timeExp, 0);
    EXPECT_EQ(r.total, 7);
    EXPECT_EQ(r.score, 100.0f);
    EXPECT_GE(r.reactionMin, 0.0f);
    EXPECT_LT(r.reactionMin, 1.0f) << "each answer came at once";
    EXPECT_EQ(r.scale, 100.0);
    EXPECT_EQ(r.interrupted, 0);
    EXPECT_GT(r.workTime, 0.0);
    EXPECT_EQ(r.endTime, d.now);
    EXPECT_NE(d.props.find("QuimbelEPoziom=3; "), std::string::npos) << d.props;
    // The record and its strings are gone once the callback has returned.
    EXPECT_NE(d.propsHandle, 0u);
    EXPECT_EQ(platform::StringPool::RefCount(d.propsHandle), 0u);

    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(Edit("QuimbelEPoziom")->Text(), "3") << "the raised level is written back into the panel";
    // One reading of the settings at the start and two for each level change.
    EXPECT_EQ(PropertiesLines(), 5u);
}

TEST_F(ReadyModuleTest, ClosingBeforeTheEndScreenIsRefused) {
    if (InParent()) return;
    bool asked = false;
    backend->SetIdleHook([this, &asked] {
        if (!asked && state->Text() == "3") {
            asked = true;
            backend->QueueCloseBox(window);
        } else {
            IdleStep();
        }
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    EXPECT_EQ(module->ShowExerForm(1, 2), mrCancel);
    EXPECT_TRUE(asked);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].windowState, "11");
    EXPECT_EQ(delivered[0].results.total, 7) << "the session went on to its end";
}

TEST_F(ReadyModuleTest, SessionsInARowReadThePanelAnew) {
    if (InParent()) return;
    ASSERT_EQ(module->ShowExerForm(1, 2), mrCancel);
    Edit("QuimbelEPoziom")->SetText("2");
    ASSERT_EQ(module->ShowExerForm(3, 4), mrCancel);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].results.levelStart, 1);
    EXPECT_EQ(delivered[0].results.total, 7);
    EXPECT_EQ(delivered[1].results.levelStart, 2);
    EXPECT_EQ(delivered[1].results.levelStop, 2);
    EXPECT_EQ(delivered[1].results.total, 4) << "nothing of the first session counts in the second";
    EXPECT_EQ(delivered[1].results.hostArg1, 3);
    EXPECT_EQ(delivered[1].results.hostArg2, 4);
    EXPECT_NE(delivered[1].props.find("QuimbelEPoziom=3; "), std::string::npos);
    EXPECT_EQ(PropertiesLines(), 5u + 3u);
    std::string lastProperties;
    for (const std::string& m : LogMessages())
        if (m.rfind("Właściwości: ", 0) == 0) lastProperties = m;
    EXPECT_NE(lastProperties.find("PoziomMat1=3;"), std::string::npos) << lastProperties;
}

// Esc breaks the training off: before the minimum of three tasks of a level nothing of it is
// recorded; after it the level is judged and recorded as interrupted.
TEST_F(ReadyModuleTest, EscBreaksTheSessionOff) {
    if (InParent()) return;
    int answers = 0;
    int stopAfter = 0;
    backend->SetIdleHook([&] {
        if (state->Text() == "3" && window->Visible()) {
            if (answers == stopAfter)
                backend->QueueKey(VK_ESCAPE, 27);
            else
                backend->QueueKey('T', 't');
            ++answers;
        } else {
            backend->RequestAdvance(100);
        }
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    for (int tasks : {0, 2, 3}) {
        SCOPED_TRACE(tasks);
        answers = 0;
        stopAfter = tasks;
        Edit("QuimbelEPoziom")->SetText("2"); // four items
        const int64_t shownAt = backend->NowMs();
        ASSERT_EQ(module->ShowExerForm(1, 2), mrCancel);
        const Delivery& d = delivered.back();
        EXPECT_EQ(d.windowState, "11");
        // The end screen stays its 10 s after the key.
        EXPECT_GE(d.atMs - shownAt, 10000);
        EXPECT_EQ(d.results.interrupted, 1);
        EXPECT_EQ(d.results.total, tasks == 3 ? 3 : 0);
        EXPECT_EQ(d.results.scale, tasks == 3 ? 100.0 : 0.0);
        EXPECT_EQ(d.results.levelStop, 2);
    }
    EXPECT_EQ(delivered.size(), 3u);
}

// A host that never registers a task callback gets the session of today; one that does gets
// the same results and one report per task, each record and its strings gone once the call
// returns; a null callback stops the reports.
TEST_F(ReadyModuleTest, TheTaskCallbackChangesNothingElse) {
    if (InParent()) return;
    ASSERT_EQ(module->ShowExerForm(1, 2), mrCancel);
    Edit("QuimbelEPoziom")->SetText("1");
    ASSERT_EQ(module->SetTaskCallbackFunction(&DeliverTask), 0);
    ASSERT_EQ(module->ShowExerForm(1, 2), mrCancel);
    Edit("QuimbelEPoziom")->SetText("1");
    ASSERT_EQ(module->SetTaskCallbackFunction(nullptr), 0);
    ASSERT_EQ(module->ShowExerForm(1, 2), mrCancel);
    ASSERT_EQ(delivered.size(), 3u);
    for (const Delivery& d : {delivered[1], delivered[2]}) {
        const TRN_RESULTS& a = delivered[0].results;
        const TRN_RESULTS& b = d.results;
        EXPECT_EQ(b.correct, a.correct);
        EXPECT_EQ(b.incorrect, a.incorrect);
        EXPECT_EQ(b.timeExp, a.timeExp);
        EXPECT_EQ(b.total, a.total);
        EXPECT_EQ(b.levelStart, a.levelStart);
        EXPECT_EQ(b.levelStop, a.levelStop);
        EXPECT_EQ(b.score, a.score);
        EXPECT_EQ(b.interrupted, a.interrupted);
        EXPECT_EQ(b.workTime, a.workTime);
        EXPECT_EQ(d.props, delivered[0].props);
    }
    EXPECT_EQ(delivered[0].results.total, 7);
    // Seven right answers, one report each, in the session with the callback only.
    ASSERT_EQ(taskReports.size(), 7u);
    for (size_t i = 0; i < taskReports.size(); ++i) {
        const TaskDelivery& t = taskReports[i];
        EXPECT_EQ(t.size, sizeof(TRN_TASK));
        EXPECT_EQ(t.sequence, static_cast<int>(i) + 1);
        EXPECT_EQ(t.outcome, toRight);
        EXPECT_EQ(t.addedCorrect, 1);
        EXPECT_EQ(t.levelRun, i < 3 ? 1 : 2);
        EXPECT_EQ(t.textForm.rfind(i < 3 ? "PDST1 " : "PDST2 ", 0), 0u) << t.textForm;
        EXPECT_NE(t.handle, 0u);
        EXPECT_EQ(platform::StringPool::RefCount(t.handle), 0u) << "the text form outlived the call";
    }
}

TEST_F(ReadyModuleTest, NullCallbackIsStoredToo) {
    if (InParent()) return;
    EXPECT_EQ(module->SetCallbackFunction(nullptr), 0);
    EXPECT_EQ(module->ShowExerForm(1, 2), mrCancel);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(module->SetCallbackFunction(&Deliver), 0);
    EXPECT_EQ(module->ShowExerForm(1, 2), mrCancel);
    EXPECT_EQ(delivered.size(), 1u);
}

// Ways an exception ends a session inside the modal run. Each ends with -2 and one message
// box, the window hidden, and no further callback or tick of that session afterwards; the next
// session runs normally.
struct Failure {
    const char* name;
    const char* box;        // the message box's text (UTF-8)
    size_t callbacks;       // deliveries of the failed session
    const char* stateAfter; // where the session stood: 255 before the start, 0 instruction, 11 end
    std::function<void(ReadyModuleTest&)> arrange;
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

class ExceptionInSessionTest : public ReadyModuleTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ExceptionInSessionTest, EndsWithMinusTwoAndAMessageBox) {
    if (InParent()) return;
    const Failure& f = GetParam();
    f.arrange(*this);
    backend->ClearDialogs();
    int result = 0;
    EXPECT_NO_THROW(result = module->ShowExerForm(5, 6));
    EXPECT_EQ(result, -2);
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].kind, platform::DialogKind::MessageBox);
    EXPECT_EQ(platform::Cp1250ToUtf8(backend->Dialogs()[0].text), f.box);
    EXPECT_EQ(backend->Dialogs()[0].caption, "Ostrelka");
    EXPECT_EQ(delivered.size(), f.callbacks);
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->Modal());

    EXPECT_EQ(state->Text(), f.stateAfter);
    RunHostLoop(3000);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(state->Text(), f.stateAfter) << "a tick of the failed session ran";
    EXPECT_EQ(delivered.size(), f.callbacks);
    EXPECT_EQ(backend->Dialogs().size(), 1u);

    // The host puts things right; the next session is an ordinary one.
    onDelivery = nullptr;
    state->OnChange = nullptr;
    Edit("QuimbelENazPrezSluch")->SetText("5");
    Edit("QuimbelEPowPrezSluch")->SetText("5");
    EXPECT_EQ(module->ShowExerForm(8, 9), mrCancel);
    ASSERT_EQ(delivered.size(), f.callbacks + 1);
    EXPECT_EQ(delivered.back().results.hostArg1, 8);
}

// A host timer that fails once, half-way to the window's first tick.
TTimer* g_hostTimer = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Sources, ExceptionInSessionTest,
    ::testing::Values(
        // A text set past the edits' exit check reaches the start of the training: it ends the
        // session with a Polish message.
        Failure{"LettersInNamingPresentations",
                "Nieprawidłowa wartość ustawienia: 'abc' nie jest liczbą całkowitą.", 0, "255",
                [](ReadyModuleTest& t) { t.Edit("QuimbelENazPrezSluch")->SetText("abc"); }},
        Failure{"EmptyRepeatingPresentations",
                "Nieprawidłowa wartość ustawienia: '' nie jest liczbą całkowitą.", 0, "255",
                [](ReadyModuleTest& t) { t.Edit("QuimbelEPowPrezSluch")->SetText(""); }},
        // The window refuses to close before its end screen: its timer must not run on.
        Failure{"HostTimer", "Błąd programu", 0, "0",
                [](ReadyModuleTest&) {
                    g_hostTimer = new TTimer(Application);
                    g_hostTimer->SetInterval(50);
                    g_hostTimer->OnTimer = [](TObject*) {
                        g_hostTimer->SetEnabled(false);
                        throw Exception("Błąd programu"_pl);
                    };
                    g_hostTimer->SetEnabled(true);
                }},
        // The results were handed on once; closing again must not hand them on a second time.
        Failure{
            "CallbackRaises", "Nie zapisano wyników", 1, "11",
            [](ReadyModuleTest& t) { t.onDelivery = [] { throw Exception("Nie zapisano wyników"_pl); }; }},
        Failure{"CallbackRaisesSomethingElse", "", 1, "11",
                [](ReadyModuleTest& t) { t.onDelivery = [] { throw 42; }; }},
        // The end screen's tick fails; the close that follows fails in the host's callback.
        Failure{"TickAndThenTheClose", "Stan", 1, "11",
                [](ReadyModuleTest& t) {
                    t.state->OnChange = [&t](TObject*) {
                        if (t.state->Text() == "11") throw Exception("Stan");
                    };
                    t.onDelivery = [] { throw Exception("Nie zapisano wyników"_pl); };
                }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// An exception after the first reported tasks: the work done so far reaches the host once,
// marked interrupted, the level being played counted as it stands and not judged.
TEST_F(ReadyModuleTest, ExceptionAfterSomeTasksHandsTheResultsSoFarOnOnce) {
    if (InParent()) return;
    int betweenTasks = 0;
    state->OnChange = [&](TObject*) {
        if (state->Text() == "9" && ++betweenTasks == 2) throw Exception("Awaria"_pl);
    };
    backend->ClearDialogs();
    EXPECT_EQ(module->ShowExerForm(5, 6), -2);
    state->OnChange = nullptr;
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].text, "Awaria");
    ASSERT_EQ(delivered.size(), 1u);
    const TRN_RESULTS& r = delivered[0].results;
    EXPECT_EQ(r.interrupted, 1);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.correct, 2);
    EXPECT_EQ(r.levelStart, 1);
    EXPECT_EQ(r.levelStop, 1);
    EXPECT_EQ(r.hostArg1, 5);
    EXPECT_EQ(Edit("QuimbelEPoziom")->Text(), "1") << "the level was not judged";
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(timer->Enabled());
    for (int i = 0; i < window->ComponentCount(); ++i)
        EXPECT_NE(window->Components(i)->ClassName(), "ControlPanel") << "the control panel was released";
    RunHostLoop(3000);
    EXPECT_EQ(delivered.size(), 1u);

    // The next session is an ordinary one, from a fresh start.
    EXPECT_EQ(module->ShowExerForm(8, 9), mrCancel);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].results.total, 7);
    EXPECT_EQ(delivered[1].results.interrupted, 0);
}

// A host that starts a session from inside the results callback meets a window still showing.
TEST_F(ReadyModuleTest, ShowingTheWindowWhileItIsShownIsRefused) {
    if (InParent()) return;
    int nested = 0;
    onDelivery = [&] {
        onDelivery = nullptr;
        nested = module->ShowExerForm(1, 1);
    };
    EXPECT_EQ(module->ShowExerForm(2, 2), mrCancel);
    EXPECT_EQ(nested, -2);
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].text, "Cannot make a visible window modal");
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(module->ShowExerForm(3, 3), mrCancel);
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(ReadyModuleTest, FinalisationDestroysTheThreeObjects) {
    if (InParent()) return;
    const AnsiString formName = module->GetPropFormAddress()->Name();
    EXPECT_EQ(module->FinalizeScriptForms(), 0);
    for (const AnsiString& name : {AnsiString("QuimbelData"), AnsiString("QuimbelShowExer"), formName})
        EXPECT_EQ(app->FindComponent(name), nullptr) << name;
    EXPECT_EQ(app->FindComponent("QuimbelEPoziom"), nullptr);
    EXPECT_EQ(module->GetExerFormAddress(), nullptr);
    EXPECT_EQ(module->GetPropFormAddress(), nullptr);
    EXPECT_EQ(module->GetPanelAddress(), nullptr);
    EXPECT_EQ(module->ShowExerForm(1, 2), -1);
    EXPECT_EQ(module->SetCallbackFunction(&Deliver), -1);
    EXPECT_EQ(module->FinalizeScriptForms(), 0);
}

} // namespace
