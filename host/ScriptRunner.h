#pragma once
// Runs a host script inside whichever event loop is running: the backend calls Step() when a
// loop has nothing else to do, so a line that opens a modal form (a session, a message box,
// a dialog) is followed by lines that the nested loop reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/ScriptLine.h"
#include "platform/backend/HeadlessBackend.h"

class TControl;
class TForm;
class TWinControl;

namespace host {

class ModuleLibrary;
class SessionState;
class SoundNames;
namespace store {
class PatientRecords;
struct SpoolEvent;
} // namespace store

struct RunnerSetup {
    std::vector<ScriptLine> lines;
    std::string screenshotDir;                // empty: `shot` fails
    store::PatientRecords* records = nullptr; // `patient`, `plan`, `backup`, `restore`
};

class ScriptRunner {
public:
    ScriptRunner(RunnerSetup setup, ModuleLibrary& module, platform::HeadlessBackend& backend,
                 const SoundNames& sounds, TWinControl* settingsPanel, SessionState& session);

    // One unit of script work for the loop that called it.
    platform::HeadlessBackend::IdleResult Step();

    // Prints one JSON line on standard output.
    static void Print(const nlohmann::json& line);
    // A record the store could not take, or waiting records stored now: a `spool` line and,
    // for a record kept, its reason on standard error (both hosts).
    static void ReportSpool(const store::SpoolEvent& event);

private:
    [[noreturn]] void Fail(const std::string& message) const;
    void Execute(const ScriptLine& line);
    // Seconds of a `wait`, `until ... max` or `end max` as clock milliseconds; fails when too long.
    int64_t Milliseconds(double seconds) const;

    void DoSet(const std::vector<std::string>& args);
    void DoClick(const std::string& rest);
    void DoClose();
    void DoHold(const std::string& rest);
    void DoEdit(const std::vector<std::string>& args);
    void DoDump(const std::string& which);
    void DoStart(const std::vector<std::string>& args);
    void DoKey(const std::string& name);
    void DoShot(const std::string& name);
    void DoRecords(const ScriptLine& line); // ScriptRecords.cpp
    nlohmann::json TakeDialogs();
    nlohmann::json TakeSounds();

    // Where `click`, `key` and `dump top` act: the topmost form, outside a session the panel.
    TWinControl* TopRoot() const;
    // With showingOnly, controls that are not on screen are passed over.
    TControl* FindByName(TWinControl* root, const std::string& utf8Name, bool showingOnly = false) const;
    TControl* FindByCaption(TWinControl* root, const std::string& utf8Caption,
                            bool showingOnly = false) const;
    TControl* Require(TWinControl* root, const std::string& utf8Name) const;
    std::optional<int> ExerciseState() const;

    // A line that spans loop steps: `until state` and `end`.
    struct Pending {
        enum class Kind { None, UntilState, EndSession } kind = Kind::None;
        int state = 0;
        int64_t deadlineMs = 0;
    };

    std::vector<ScriptLine> m_lines;
    std::string m_screenshotDir;
    store::PatientRecords* m_records = nullptr;
    size_t m_next = 0;
    const ScriptLine* m_current = nullptr;
    ModuleLibrary& m_module;
    platform::HeadlessBackend& m_backend;
    const SoundNames& m_sounds;
    TWinControl* m_panel;
    SessionState& m_session; // the results of the sessions the script starts
    Pending m_pending;
    bool m_inSession = false;
    bool m_endReached = false;         // the session's `end` line was read inside the session
    std::vector<TControl*> m_lastDump; // the controls of the last dump, by id
};

} // namespace host
