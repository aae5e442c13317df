#pragma once
// ostrelka-host on screen: the real clock and the SDL backend in place before any control
// exists, the host's window with the embedded settings panel, a start button that runs a
// session (its {"session": ...} line on standard output, its results under the panel) and a
// sound check; or, with --dialog, the settings form as a modal dialog.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class HostWindow;
namespace store {
class PatientPane;
class PatientRecords;
} // namespace store

struct ScreenOptions {
    std::string modulePath;
    std::string hostFolder; // UTF-8, ends with '/'
    bool dialog = false;
    std::string dataDir; // the patient store's folder; empty: the user's data folder
};

// Returns the process's exit code: 0, 1 when the module could not start (its archive is
// missing or broken: said in a Polish message window), 2 when there is no display or no module.
int RunOnScreen(const ScreenOptions& options);

// The patients' pane below the window's own controls, its reports in dataDir/raporty, refreshed
// whenever the records change (until OnChanged is cleared). Call after Embed and any
// AddScreenControls.
store::PatientPane* AddPatientPane(HostWindow* window, store::PatientRecords& records,
                                   const std::string& dataDir);

// What the host says once when no audio device could be opened (Windows-1250).
extern const char* const kNoAudioMessage;

// The sound check: a short rising chime as a RIFF WAVE image (22,050 Hz, 16-bit mono).
std::vector<uint8_t> SoundCheckWave();

} // namespace host
