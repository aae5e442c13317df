// ostrelka-host: loads the exercise module as a therapy program does, embeds its settings
// panel, runs training sessions and receives their results. On screen by default (ScreenHost);
// --headless runs a script on a virtual clock and prints one JSON line per output; --dialog
// shows the settings form as a modal dialog instead of the host's window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "abi/HostRecords.h"
#include "host/ControlDump.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "host/ReportCommand.h"
#include "host/ScreenHost.h"
#include "host/ScriptRunner.h"
#include "host/SessionState.h"
#include "host/SoundNames.h"
#include "host/store/PatientRecords.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/ExePath.h"

namespace {

// "2026-12-31T10:00:00" -> a date-time value; false when malformed or outside 1900-01-01 ..
// 9998-12-31: earlier values are negative days, which the clock's arithmetic does not keep, and
// later ones leave a year of room before the last date any calendar here can write.
bool ParseClock(const std::string& text, TDateTime& out) {
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return false;
    try {
        out = EncodeDate(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])) +
              EncodeTime(std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), 0);
    } catch (const Exception&) {
        return false;
    }
    return out >= EncodeDate(1900, 1, 1) && out < EncodeDate(9998, 12, 31) + 1;
}

TDateTime TodayAtTen() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + EncodeTime(10, 0, 0, 0);
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "ostrelka-host: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "ostrelka-host: runs the exercise module kyr_Quimbel.so as a therapy program does.\n"
        "Modes:\n"
        "  (default)              on screen: the host's window with the module's settings panel,\n"
        "                         \"Rozpocznij trening\" runs a session, \"Sprawdź dźwięk\" plays a\n"
        "                         short sound; one JSON line per session on standard output\n"
        "  --dialog               on screen: the settings form as a modal dialog\n"
        "  --headless --script F  no screen, virtual clock, driven by the script F\n"
        "  --headless --dialog --script F\n"
        "                         the settings form as a modal dialog, driven by the script\n"
        "  --report NAME --out F  writes the report of a patient from the store and exits\n"
        "The archive kyr_Quimbel.dat is read from the folder of this program."};
    bool headless = false;
    bool dialog = false;
    std::string scriptPath, modulePath, clockText, screenText = "1024x768", screenshotDir;
    app.add_flag("--headless", headless, "Run without a screen, on a virtual clock, driven by --script");
    app.add_option("--script", scriptPath, "Script of settings, keys and sessions (headless)");
    app.add_flag(
        "--dialog", dialog,
        "Show the settings form (GetPropFormAddress) as a modal dialog instead of the host's window");
    app.add_option("--module", modulePath, "The module library (default: kyr_Quimbel.so beside the host)");
    app.add_option("--clock", clockText,
                   "Virtual start time, e.g. 2026-12-31T10:00:00 (default: 10:00 today)");
    app.add_option("--screen", screenText, "Screen size WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--screenshots", screenshotDir, "Folder for the PNGs of `shot` lines");
    std::string dataDir, reportPatient, reportOut, reportFrom, reportTo, csvFormat;
    app.add_option("--data", dataDir, "Folder of the patient store (headless: without it nothing is stored)");
    app.add_option("--report", reportPatient, "Write the report of this patient (with --out) and exit");
    app.add_option("--out", reportOut, "The report's file: PDF, or CSV when it ends in .csv");
    app.add_option("--from", reportFrom, "First day of the report, YYYY-MM-DD");
    app.add_option("--to", reportTo, "Last day of the report, YYYY-MM-DD");
    app.add_option(
        "--csv-format", csvFormat,
        "CSV report: pl (default; semicolons, decimal commas) or rfc4180 (commas, decimal points)");
    bool items = false;
    app.add_flag("--items", items, "CSV report: one row per task instead of one per session");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; every wrong command line exits 2, as the script errors do.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (!reportPatient.empty())
        return host::RunReportCommand(dataDir, reportPatient, reportOut, reportFrom, reportTo, csvFormat,
                                      items);
    if (!reportOut.empty() || !reportFrom.empty() || !reportTo.empty() || !csvFormat.empty() || items)
        return Usage("--out, --from, --to, --csv-format and --items belong to --report NAME");
    const std::string hostFolder = platform::ToOsPath(ExtractFilePath(platform::ExecutablePath()));
    if (modulePath.empty()) modulePath = hostFolder + "kyr_Quimbel.so";
    if (!headless) {
        if (!scriptPath.empty() || !clockText.empty() || !screenshotDir.empty())
            return Usage("--script, --clock and --screenshots need --headless: run --headless --script FILE");
        return host::RunOnScreen(host::ScreenOptions{modulePath, hostFolder, dialog, dataDir});
    }
    if (scriptPath.empty()) return Usage("--headless needs --script FILE");

    TDateTime start = TodayAtTen();
    if (!clockText.empty() && !ParseClock(clockText, start))
        return Usage("--clock wants YYYY-MM-DDTHH:MM:SS from 1900-01-01 to 9998-12-31, got " + clockText);
    int screenW = 0, screenH = 0;
    {
        std::smatch m;
        static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
        if (!std::regex_match(screenText, m, pattern))
            return Usage("--screen wants WIDTHxHEIGHT, got " + screenText);
        screenW = std::stoi(m[1]);
        screenH = std::stoi(m[2]);
        if (screenW <= 0 || screenH <= 0)
            return Usage("--screen wants a width and a height above 0, got " + screenText);
    }

    std::vector<host::ScriptLine> lines;
    try {
        lines = host::ReadScript(scriptPath);
    } catch (const std::exception& e) {
        return Usage(e.what());
    }

    // Headless without --data keeps its patients in memory only: nothing is written anywhere.
    std::unique_ptr<host::store::PatientStore> store;
    try {
        store = dataDir.empty() ? host::store::PatientStore::OpenMemory()
                                : host::store::PatientStore::OpenFolder(dataDir);
    } catch (const std::exception& e) {
        return Usage(e.what());
    }
    for (const std::string& notice : store->Notices())
        std::fprintf(stderr, "ostrelka-host: %s\n", notice.c_str());

    // The clock is virtual before the module is loaded: its seed and its log purge see it.
    platform::InstallVirtualClock(start);
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    backend.SetScreenSize(screenW, screenH);
    Application->SetTitle("Ostrelka");

    std::unique_ptr<host::ModuleLibrary> module;
    try {
        module = std::make_unique<host::ModuleLibrary>(modulePath);
    } catch (const std::exception& e) {
        return Usage(e.what());
    }

    SCRIPT_INIT info{};
    module->GetScriptInfo(&info);
    auto field = [](const char* text, size_t width) {
        return host::Utf8(std::string(text, strnlen(text, width)));
    };
    host::ScriptRunner::Print({{"info",
                                {{"category", field(info.category, sizeof info.category)},
                                 {"title", field(info.title, sizeof info.title)},
                                 {"code", field(info.code, sizeof info.code)}}}});

    const int init = module->InitializeScriptForms(Application, Screen);
    host::ScriptRunner::Print({{"init", init}});
    module->SetCallbackFunction(&host::SessionState::ResultsCallback);
    // Every task report goes into the session's `tasks`; a module without the export has none.
    if (module->SetTaskCallbackFunction) module->SetTaskCallbackFunction(&host::SessionState::TaskCallback);

    // The settings panel lives in the host's window, as a therapy program shows it; with
    // --dialog it stays in the module's settings form, which runs as a modal dialog.
    auto* window = NewComponent<host::HostWindow>(Application);
    TWinControl* panel = reinterpret_cast<TWinControl*>(module->GetPanelAddress());
    TForm* propForm = dialog ? module->GetPropFormAddress() : nullptr;
    if (dialog && !propForm) return Usage("the module has no settings form");
    if (!dialog) {
        window->Embed(panel);
        window->Show();
    }

    host::SoundNames sounds(hostFolder + "kyr_Quimbel.dat");
    host::store::PatientRecords records(std::move(store), panel);
    // What an earlier run could not store goes in first.
    records.OnSpool = &host::ScriptRunner::ReportSpool;
    records.Flush();
    host::SessionState session(&records);
    // With a store on disk the window shows the patients too, as on screen.
    if (!dataDir.empty() && !dialog) host::AddPatientPane(window, records, dataDir);
    host::RunnerSetup setup{std::move(lines), screenshotDir, &records};
    host::ScriptRunner runner(std::move(setup), *module, backend, sounds, panel, session);
    if (propForm) {
        // A script that ends with the dialog still open closes it, as its close box does.
        backend.SetIdleHook([&runner, propForm] {
            const auto result = runner.Step();
            if (result != platform::HeadlessBackend::IdleResult::Finished || !propForm->Modal())
                return result;
            propForm->Close();
            return platform::HeadlessBackend::IdleResult::Progress;
        });
    } else {
        backend.SetIdleHook([&runner] { return runner.Step(); });
    }
    try {
        if (propForm)
            host::ScriptRunner::Print({{"dialog", propForm->ShowModal()}});
        else
            Application->Run();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ostrelka-host: %s\n", e.what());
        std::fflush(stderr);
        // As a failing script line does: the module's forms are still alive, and unloading
        // the library under them would crash the exit.
        std::_Exit(2);
    }
    backend.SetIdleHook(nullptr);
    // Closing the program keeps the panel's settings of the patient last chosen.
    records.OnChanged = nullptr;
    records.Close();

    window->Hide();
    window->GiveBack();
    window->Free();
    const int finalize = module->FinalizeScriptForms();
    host::ScriptRunner::Print({{"finalize", finalize}});
    module.reset();
    for (const std::string& failure : records.Failures())
        std::fprintf(stderr, "ostrelka-host: %s\n", failure.c_str());
    return records.Failures().empty() ? 0 : 2;
}
