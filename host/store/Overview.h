#pragma once
// A patient's progress at a glance for the host's window, drawn with Cairo: the chart of score
// and level, the practice of the last weeks against the plan, and the latest sessions.
#include <vector>

#include "host/store/History.h"
#include "host/store/Items.h"
#include "host/store/PatientStore.h"
#include "platform/media/RgbaImage.h"

namespace host::store {

// What the overview shows: the progress (chart and weeks beside the history), or the items.
enum class OverviewPage { Progress, Items };

struct OverviewData {
    std::optional<Patient> patient;   // none chosen: a hint instead
    std::vector<SessionRow> sessions; // oldest first
    std::vector<WeekPractice> weeks;  // oldest first
    PracticePlan plan;                // in force now
    OverviewPage page = OverviewPage::Progress;
    ItemView items; // the page of the items
    // A session of the history opened by a click: its task list in place of the chart.
    std::optional<size_t> openSession; // index into sessions
    std::vector<TaskRow> openTasks;
};

platform::RgbaImage DrawOverview(int width, int height, const OverviewData& data);

// What a click lands on needs of the picture only this, not the history's rows.
struct OverviewShape {
    bool patient = false;
    OverviewPage page = OverviewPage::Progress;
    size_t sessions = 0;
};
OverviewShape ShapeOf(const OverviewData& data);

// What a click at (x, y) of the picture DrawOverview made lands on.
struct OverviewHit {
    enum class Kind { Nothing, ProgressTab, ItemsTab, Session } kind = Kind::Nothing;
    size_t session = 0; // Session: index into the sessions, oldest first
};
OverviewHit HitOverview(int width, int height, const OverviewShape& shape, int x, int y);

} // namespace host::store
