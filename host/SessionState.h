#pragma once
// What the host keeps of the sessions it runs, reached by the module's results callback. The
// callback carries no context, so the one SessionState of a running host is found through one
// static hook, Current(): set while the object lives, cleared when it goes. Both hosts
// (main.cpp headless, ScreenHost on screen) make theirs once the patient records exist.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct TRN_RESULTS;
struct TRN_TASK;

namespace host {

namespace store {
class PatientRecords;
}

class SessionState {
public:
    // Becomes Current() until destroyed; one at a time. `records` (may be null) stores every
    // session's results for the chosen patient.
    explicit SessionState(store::PatientRecords* records);
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    // The hook: the running host's state, nullptr while none runs.
    static SessionState* Current();
    // What the host hands to SetCallbackFunction: the results go to Current(), if any.
    static void ResultsCallback(TRN_RESULTS& results);
    // What both hosts hand to SetTaskCallbackFunction: the report goes to Current(), which
    // stores it for the chosen patient at once.
    static void TaskCallback(const TRN_TASK& task);

    // A session starts (just before ShowExerForm): the record and the task reports of the last
    // one are forgotten, the host's clock and the panel's settings are taken as the session's
    // start, and the session gets a new run key, which ties its task reports to its record.
    void BeginSession();
    // The results record since BeginSession as the session line prints it; null when none came.
    nlohmann::json Record() const;
    // The task reports since BeginSession, in the order they came (an array, maybe empty).
    nlohmann::json Tasks() const;

private:
    void Receive(const TRN_RESULTS& results);
    void ReceiveTask(const TRN_TASK& task);

    store::PatientRecords* m_records;
    std::unique_ptr<nlohmann::json> m_record;
    std::unique_ptr<nlohmann::json> m_tasks;
    double m_start = 0;
    int64_t m_run = 0;
    std::string m_startProps;
};

} // namespace host
