// The script lines of the patient records: `patient NAME`, `plan DAYS MINUTES`, `backup FILE`,
// `restore FILE`.
#include <nlohmann/json.hpp>

#include "host/ScriptLine.h"
#include "host/ScriptRunner.h"
#include "host/store/PatientRecords.h"
#include "platform/rtl/SysUtils.h"

namespace host {

// Handles one records line and prints one JSON line when it succeeds. The code after each Fail
// counts on it not returning: m_records and the parsed numbers are dereferenced without another
// test.
void ScriptRunner::DoRecords(const ScriptLine& line) {
    if (!m_records) Fail("there is no patient store");
    if (m_inSession) Fail(line.verb + " runs outside a session");
    try {
        if (line.verb == "patient") {
            if (line.rest.empty()) Fail("usage: patient NAME");
            const store::ChooseResult chosen = m_records->Choose(line.rest, Now());
            // Refusals do not fail the line; they are listed in the output, as an empty array when
            // there are none.
            nlohmann::json refused = nlohmann::json::array();
            for (const store::Refusal& r : chosen.refused)
                refused.push_back(
                    {{"name", r.name}, {"value", r.value}, {"kept", r.kept}, {"reason", r.reason}});
            Print({{"patient",
                    {{"name", chosen.patient.name},
                     {"created", chosen.created},
                     {"sessions", chosen.sessions},
                     {"refused", refused}}}});
        } else if (line.verb == "plan") {
            // A third word stays in the second argument: "3 20 5" gives "3" and "20 5", which
            // ParseInt refuses, so the usage message appears.
            auto args = SplitArguments(line.rest, 2);
            auto days = args.size() == 2 ? ParseInt(args[0]) : std::nullopt;
            auto minutes = args.size() == 2 ? ParseInt(args[1]) : std::nullopt;
            if (!days || !minutes) Fail("usage: plan DAYS MINUTES");
            m_records->SetPlan({*days, *minutes}, Now());
            Print({{"plan",
                    {{"patient", m_records->Current()->name}, {"days", *days}, {"minutes", *minutes}}}});
        } else if (line.verb == "restore") {
            if (line.rest.empty()) Fail("usage: restore FILE");
            // The rest of the line is the file name as it stands, so it may contain blanks.
            const int sessions = m_records->Restore(line.rest, Now());
            Print({{"restore", {{"file", line.rest}, {"sessions", sessions}}}});
        } else {
            // Any verb not matched above is treated as backup, so a new verb needs its own branch
            // before this one.
            if (line.rest.empty()) Fail("usage: backup FILE");
            m_records->Store().Backup(line.rest);
            Print({{"backup", {{"file", line.rest}}}});
        }
    } catch (const std::exception& e) {
        // An exception from the records becomes a failure of this script line, with its text as
        // the message.
        Fail(e.what());
    }
}

} // namespace host
