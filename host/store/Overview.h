#pragma once
// A patient's progress at a glance for the host's window, drawn with Cairo: the chart of score
// and level, the practice of the last weeks against the plan, and the latest sessions.
#include <vector>

#include "host/store/History.h"
#include "host/store/PatientStore.h"
#include "platform/media/RgbaImage.h"

namespace host::store {

struct OverviewData {
    std::optional<Patient> patient;   // none chosen: a hint instead
    std::vector<SessionRow> sessions; // oldest first
    std::vector<WeekPractice> weeks;  // oldest first
    PracticePlan plan;                // in force now
};

platform::RgbaImage DrawOverview(int width, int height, const OverviewData& data);

} // namespace host::store
