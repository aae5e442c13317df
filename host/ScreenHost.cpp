/*
 * Runs the module on a real display, from choosing the video backend to the exit code. Setup has a
 * fixed order (backend, module, module forms, patient records, callbacks), and a step that fails
 * reports it and returns early. Then either the settings form runs modally, or a window with the
 * embedded panel runs the application loop, where the start button runs one training and prints
 * its record. On the way out the records close and the panel goes back before the module finalizes
 * and is unloaded.
 */
#include "host/ScreenHost.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "abi/HostRecords.h"
#include "host/AppIcon.h"
#include "host/ControlDump.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "host/ReportCommand.h"
#include "host/ScriptRunner.h"
#include "host/SessionState.h"
#include "host/StopSignals.h"
#include "host/store/History.h"
#include "host/store/PatientPane.h"
#include "host/store/PatientRecords.h"
#include "platform/backend/SdlBackend.h"
#include "platform/backend/VideoDriver.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/win/MMSystem.h"

namespace host {

namespace {

constexpr const char* kWindowClass = "ostrelka";

// Appends the lowest `bytes` bytes of value, least significant first: 22050 (0x5622) in 4 bytes
// becomes 22 56 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// `from` is the number of dialogs counted earlier, so the result holds just those shown since
// then, and is an empty array when there were none.
nlohmann::json DialogsSince(const platform::SdlBackend& backend, size_t from) {
    nlohmann::json out = nlohmann::json::array();
    const auto& dialogs = backend.Dialogs();
    for (size_t i = from; i < dialogs.size(); ++i)
        out.push_back({{"caption", Utf8(dialogs[i].caption)}, {"text", Utf8(dialogs[i].text)}});
    return out;
}

} // namespace

const char* const kNoAudioMessage =
    "Nie można otworzyć urządzenia dźwiękowego: dźwięków ćwiczeń nie będzie słychać.\n"
    "Sprawdź, czy głośniki lub słuchawki są podłączone i włączone."_pl;

// Each note has 22050 * 22 / 100 = 4851 frames, so three make 14553 samples, or 29106 data bytes
// behind a 44-byte header.
std::vector<uint8_t> SoundCheckWave() {
    constexpr int kRate = 22050;
    constexpr double kNotes[] = {523.25, 659.25, 783.99}; // C, E, G
    constexpr int kNoteFrames = kRate * 22 / 100;
    std::vector<int16_t> samples;
    for (double freq : kNotes)
        for (int i = 0; i < kNoteFrames; ++i) {
            // Each note starts at once and dies away, like a struck chime.
            const double envelope = std::min(1.0, i / (kRate * 0.005)) * std::exp(-3.0 * i / kNoteFrames);
            // The envelope stays between 0 and 1, so a sample is at most about 0.45 * 32767 =
            // 14745 either way and fits 16 bits. Every note restarts its sine at i = 0 and so
            // begins from zero.
            samples.push_back(static_cast<int16_t>(
                std::lround(0.45 * 32767 * envelope * std::sin(2 * M_PI * freq * i / kRate))));
        }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> wave;
    wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the 8 bytes of the tag and of the size itself: 36 remaining header
    // bytes plus the data, here 29142.
    PutLe(wave, 36 + dataBytes, 4);
    wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(wave, 16, 4);
    PutLe(wave, 1, 2); // PCM
    PutLe(wave, 1, 2); // mono
    PutLe(wave, kRate, 4);
    // Bytes per second, then bytes per frame, then bits per sample; all three follow from one
    // 16-bit channel and must change together with the sample format.
    PutLe(wave, kRate * 2, 4);
    PutLe(wave, 2, 2);
    PutLe(wave, 16, 2);
    wave.insert(wave.end(), {'d', 'a', 't', 'a'});
    PutLe(wave, dataBytes, 4);
    for (int16_t s : samples)
        PutLe(wave, static_cast<uint16_t>(s), 2);
    return wave;
}

store::PatientPane* AddPatientPane(HostWindow* window, store::PatientRecords& records,
                                   const std::string& dataDir) {
    auto* patients = new store::PatientPane(window, records, dataDir + "/raporty");
    patients->SetParent(window);
    window->SetPatients(patients);
    // The callback holds plain pointers to the pane and the window and a reference to the records,
    // so it tests that each control is alive before using it. The results line is also tested,
    // since it exists only after AddScreenControls.
    records.OnChanged = [patients, window, &records] {
        if (platform::ControlAlive(patients)) patients->Refresh();
        // The line under the buttons speaks of the chosen patient's last session.
        if (records.Current() && platform::ControlAlive(window) && window->ResultsLabel())
            window->ResultsLabel()->SetCaption(platform::Utf8ToCp1250(
                store::LastSessionLine(records.Store().Sessions(records.Current()->id))));
    };
    return patients;
}

int RunOnScreen(const ScreenOptions& options) {
    // Before any control exists: the first one would otherwise make a headless backend.
    platform::SetClock(nullptr);
    platform::SdlBackend* backend = nullptr;
    try {
        platform::UseOnlyDisplayVideoDrivers();
        // The class packaging/ostrelka.desktop names in StartupWMClass.
        auto sdl = std::make_unique<platform::SdlBackend>(kWindowClass);
        // SetBackend takes over the ownership below; this plain pointer stays for the later
        // questions about dialogs, audio and screen size.
        backend = sdl.get();
        backend->SetWindowIcon(AppIcon());
        platform::SetBackend(std::move(sdl));
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "ostrelka-host: there is no display to show the window on: %s (without a screen, run "
                     "--headless --script FILE)\n",
                     e.what());
        return 2;
    }
    Application->SetTitle("Ostrelka");
    EndOnStopSignals(Application);

    std::unique_ptr<ModuleLibrary> module;
    try {
        module = std::make_unique<ModuleLibrary>(options.modulePath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ostrelka-host: %s\n", e.what());
        MessageDlg("Nie można wczytać modułu ćwiczenia:\n"_pl + platform::Utf8ToCp1250(options.modulePath),
                   mtError, {mbOK}, 0);
        return 2;
    }

    SCRIPT_INIT info{};
    module->GetScriptInfo(&info);
    // The record's text fields have a fixed width, and a full one may have no terminating zero;
    // strnlen stops at the width instead of running into the next field.
    auto field = [](const char* text, size_t width) { return std::string(text, strnlen(text, width)); };
    const AnsiString title = field(info.title, sizeof info.title);
    ScriptRunner::Print({{"info",
                          {{"category", Utf8(field(info.category, sizeof info.category))},
                           {"title", Utf8(title)},
                           {"code", Utf8(field(info.code, sizeof info.code))}}}});

    const int init = module->InitializeScriptForms(Application, Screen);
    ScriptRunner::Print({{"init", init}});
    if (init != 0) {
        MessageDlg(AnsiString("Nie udało się wczytać zasobów ćwiczenia z pliku „kyr_Quimbel.dat”.\n"_pl) +
                       "Plik musi leżeć w folderze programu:\n"_pl +
                       platform::Utf8ToCp1250(options.hostFolder) +
                       "\nSprawdź, czy plik jest na miejscu i czy nie jest uszkodzony."_pl,
                   mtError, {mbOK}, 0);
        // The module is finalized even after a failed start, while its library is still loaded.
        ScriptRunner::Print({{"finalize", module->FinalizeScriptForms()}});
        return 1;
    }
    // The therapist's records: the store in the user's data folder unless --data names one.
    const std::string dataDir = options.dataDir.empty() ? DefaultDataFolder() : options.dataDir;
    std::unique_ptr<store::PatientRecords> records;
    try {
        // The records work on the module's own panel, which is why they are opened after
        // InitializeScriptForms and closed before FinalizeScriptForms.
        records = std::make_unique<store::PatientRecords>(
            store::PatientStore::OpenFolder(dataDir),
            reinterpret_cast<TWinControl*>(module->GetPanelAddress()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ostrelka-host: %s\n", e.what());
        MessageDlg("Nie można otworzyć danych pacjentów:\n"_pl + platform::Utf8ToCp1250(e.what()), mtError,
                   {mbOK}, 0);
        ScriptRunner::Print({{"finalize", module->FinalizeScriptForms()}});
        return 2;
    }
    for (const std::string& notice : records->Store().Notices()) {
        std::fprintf(stderr, "ostrelka-host: %s\n", notice.c_str());
        MessageDlg("Uwaga dotycząca danych pacjentów:\n"_pl + platform::Utf8ToCp1250(notice), mtWarning,
                   {mbOK}, 0);
    }
    // A record the store cannot take is told at once; the therapist reads it when the
    // exercise window has closed.
    std::vector<AnsiString> unstored;
    // Each event is printed, but only a Kept one becomes a message for the therapist. The texts
    // are gathered in `unstored` because the event can come while the exercise is still on screen.
    records->OnSpool = [&unstored](const store::SpoolEvent& event) {
        ScriptRunner::ReportSpool(event);
        if (event.kind != store::SpoolEvent::Kind::Kept) return;
        AnsiString text = "Wyniki sesji pacjenta "_pl + platform::Utf8ToCp1250(event.patient) +
                          " nie zostały zapisane w bazie danych:\n"_pl + platform::Utf8ToCp1250(event.reason);
        if (!event.file.empty())
            text += "\n\nZostały zachowane w pliku\n"_pl + platform::Utf8ToCp1250(event.file) +
                    "\ni zostaną zapisane w bazie, gdy tylko będzie to możliwe (najpóźniej przy następnym "
                    "uruchomieniu programu)."_pl;
        else
            text +=
                "\n\nNie udało się ich też zachować w pliku. Zostaną zapisane, jeśli baza danych stanie się "
                "dostępna przed zamknięciem programu; w przeciwnym razie zostaną utracone."_pl;
        unstored.push_back(text);
    };
    // Flushed only once OnSpool is set, so that what it reports is printed and shown before the
    // main window opens.
    records->Flush();
    auto tellUnstored = [&unstored] {
        for (const AnsiString& text : unstored)
            MessageDlg(text, mtError, {mbOK}, 0);
        // Emptied after showing, so a text is not repeated after the next session.
        unstored.clear();
    };
    tellUnstored();
    SessionState session(records.get());
    module->SetCallbackFunction(&SessionState::ResultsCallback);
    // A module without the export reports no tasks; the sessions are stored as before.
    if (module->SetTaskCallbackFunction) module->SetTaskCallbackFunction(&SessionState::TaskCallback);

    if (options.dialog) {
        TForm* form = module->GetPropFormAddress();
        // A module that returns no settings form is printed as dialog result -1.
        const int result = form ? form->ShowModal() : -1;
        ScriptRunner::Print({{"dialog", result}});
    } else {
        auto* window = NewComponent<HostWindow>(Application);
        window->SetCaption(title.empty() ? AnsiString("Ostrelka") : title);
        window->Embed(reinterpret_cast<TWinControl*>(module->GetPanelAddress()));
        window->AddScreenControls();
        store::PatientPane* patients = AddPatientPane(window, *records, dataDir);
        // SND_ASYNC with SND_MEMORY plays from this buffer after PlaySound has returned, so the
        // vector must outlive the playback. It lives until the end of this branch, past the call
        // that stops the sound.
        const std::vector<uint8_t> chime = SoundCheckWave();
        // Without an audio device the therapist is told once, in a window (standard error has
        // the backend's line too): after the sound check, or after the first session.
        bool toldNoAudio = false;
        auto tellNoAudio = [&] {
            if (toldNoAudio || backend->AudioAvailable()) return;
            // Set before the message opens, so a second call made while it is on screen does not
            // show it again.
            toldNoAudio = true;
            MessageDlg(AnsiString(kNoAudioMessage), mtWarning, {mbOK}, 0);
        };
        window->SoundButton()->OnClick = [&](TObject*) {
            PlaySound(chime.data(), nullptr, SND_ASYNC | SND_MEMORY);
            tellNoAudio();
        };
        // The handlers capture locals of this function by reference; that holds because
        // Application->Run returns before those locals go out of scope.
        window->StartButton()->OnClick = [&, patients](TObject*) {
            // Without a patient the results would be lost: the therapist says so first.
            if (platform::ControlAlive(patients) && !patients->ConfirmTraining()) return;
            session.BeginSession();
            // Counted just before the exercise, so the session line lists only the dialogs that
            // appeared during it.
            const size_t dialogsBefore = backend->Dialogs().size();
            const int result = module->ShowExerForm(0, 0);
            const nlohmann::json record = session.Record();
            ScriptRunner::Print({{"session",
                                  {{"result", result},
                                   {"record", record},
                                   {"dialogs", DialogsSince(*backend, dialogsBefore)}}}});
            // The window may have been destroyed while the exercise ran, so it is tested again
            // before its results line is touched.
            if (platform::ControlAlive(window)) window->ShowResults(result, record);
            tellNoAudio();
            tellUnstored();
        };
        // Enter or Space starts a training at once: the therapist need not find the mouse.
        window->SetActiveControl(window->StartButton());
        // Fitted after the buttons, the results line and the patients' part are in place, since
        // the layout depends on them.
        window->FitScreen(backend->ScreenSize());
        Application->AdoptMainForm(window);
        window->Show();
        Application->Run();
        // Stops a chime that may still be playing before its buffer goes away.
        PlaySound(nullptr, nullptr, 0);
        // Cleared first, so that a change made while the records close no longer reaches the pane
        // or the window.
        records->OnChanged = nullptr;
        // Closing the program keeps the panel's settings of the patient last chosen.
        records->Close();
        if (platform::ControlAlive(window)) {
            window->Hide();
            // The panel is the module's, so it goes back to its former parent before the window is
            // freed and before the module finalizes its forms.
            window->GiveBack();
            window->Free();
        }
    }
    // The window branch has closed the records already; the dialog branch does it here, still
    // ahead of finalizing.
    if (options.dialog) records->Close();
    ScriptRunner::Print({{"finalize", module->FinalizeScriptForms()}});
    // Unloaded only after the last call through its exports: FinalizeScriptForms is code inside
    // the library.
    module.reset();
    // Read after Close, so failures from closing count too. Any failure makes the exit code 2,
    // even when the window itself ran normally.
    for (const std::string& failure : records->Failures())
        std::fprintf(stderr, "ostrelka-host: %s\n", failure.c_str());
    return records->Failures().empty() ? 0 : 2;
}

} // namespace host
