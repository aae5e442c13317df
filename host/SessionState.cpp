#include "host/SessionState.h"

#include <random>

#include <nlohmann/json.hpp>

#include "abi/HostRecords.h"
#include "host/SessionRecord.h"
#include "host/store/PatientRecords.h"
#include "platform/rtl/SysUtils.h"

namespace host {

namespace {
SessionState* g_current = nullptr;

// Unique across hosts and runs without asking the store (which may be locked): random, positive.
int64_t NewRunKey() {
    static std::mt19937_64 bits{(uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
    int64_t key = 0;
    while (key == 0)
        key = static_cast<int64_t>(bits() >> 1);
    return key;
}
} // namespace

SessionState::SessionState(store::PatientRecords* records) : m_records(records) {
    g_current = this;
}

SessionState::~SessionState() {
    if (g_current == this) g_current = nullptr;
}

SessionState* SessionState::Current() {
    return g_current;
}

void SessionState::ResultsCallback(TRN_RESULTS& results) {
    if (g_current) g_current->Receive(results);
}

void SessionState::TaskCallback(const TRN_TASK& task) {
    if (g_current) g_current->ReceiveTask(task);
}

void SessionState::ReceiveTask(const TRN_TASK& task) {
    if (!m_tasks) m_tasks = std::make_unique<nlohmann::json>(nlohmann::json::array());
    m_tasks->push_back(TaskJson(task));
    // Stored at once: a host killed in the middle of the session keeps every task reported.
    if (m_records) m_records->TaskReported(task, m_run);
}

void SessionState::Receive(const TRN_RESULTS& results) {
    // Stored first: the record is the patient's whatever the host does next.
    // The end is when the results arrive: the module calls back as its window closes.
    if (m_records) m_records->SessionEnded(results, {m_start, Now(), m_startProps, m_run});
    m_record = std::make_unique<nlohmann::json>(ResultsJson(results));
}

void SessionState::BeginSession() {
    m_record.reset();
    m_tasks.reset();
    m_startProps = m_records ? m_records->PanelText() : std::string();
    m_start = Now();
    m_run = NewRunKey();
}

nlohmann::json SessionState::Record() const {
    return m_record ? *m_record : nlohmann::json(nullptr);
}

nlohmann::json SessionState::Tasks() const {
    return m_tasks ? *m_tasks : nlohmann::json::array();
}

} // namespace host
