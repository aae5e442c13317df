#pragma once
// What a therapist reads off a patient's sessions: the material of each, the minutes worked,
// the practice of each week against the plan, and the settings in words.
// The settings' Polish words are the labels of the settings table (data/SettingsSchema.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/store/PatientStore.h"

namespace host::store {

// 0 general set (chosen by the level alone), 1 similes, 2 sayings, 3 proverbs.
int MaterialGroup(const Settings& settings);
// Polish, UTF-8.
std::string MaterialName(int group);
// The record's own work time.
double WorkMinutes(const SessionRow& row);

// What a session was. A session broken off before its first level was judged has no level
// record, so zero counters: it has minutes, not a result. An independent one ("samodzielny")
// is practice: the patient judges themself, and the level rises whatever the answers.
bool IsJudged(const SessionRow& row);
bool IsIndependent(const SessionRow& row);
// Judged and supervised: the sessions of the averages and of the chart's score line.
bool IsScored(const SessionRow& row);
// The host's clock from the session's start to its end, less the pauses the record reports;
// 0 when the host did not measure it (a session of an older store).
double MeasuredMinutes(const SessionRow& row);
// The minutes a session counts towards the plan and shows: the host's measurement where
// there is one, else the record's work time.
double SessionMinutes(const SessionRow& row);
// The share of right answers of all answers, in per cent; 0 with none.
double CorrectPercent(const SessionRow& row);
// The settings the session was played with: the copy taken before it started, else (an older
// store) the record's props, taken at its end.
Settings StartSettings(const SessionRow& row);
// 0 supervised, 1 independent, as the panel's work mode radio pair says.
int WorkModeOf(const Settings& settings);
// "nadzorowany" or "samodzielny", the settings table's labels.
std::string WorkModeName(int mode);
// What the history calls a session that gave no result.
inline constexpr const char* kNotJudged = "przerwana przed oceną";

// Polish plural forms: `one` for 1, `few` for 2-4, 22-24, ... (not 12-14), `many` otherwise.
std::string Plural(long long n, const char* one, const char* few, const char* many);
// "3 sesje", "1 dzień", "5 minut".
std::string Counted(long long n, const char* one, const char* few, const char* many);
// A span of minutes as people say it: "1 min 37 s", "12 min", "45 s".
std::string MinutesAndSeconds(double minutes);

struct WeekPractice {
    double start = 0;   // Monday, midnight
    int days = 0;       // days with practice
    double minutes = 0; // work time
    int sessions = 0;
    PracticePlan plan; // in force at the week's end
    bool DaysMet() const { return days >= plan.days; }
    bool MinutesMet() const { return minutes + 1e-9 >= plan.minutes; }
    bool Met() const { return DaysMet() && MinutesMet(); }
};

// Every week from the first session's week to the last one's (or to `until`, when later), at
// most `maxWeeks`, the latest kept. A day counts as practised when a session of it has
// minutes (SessionMinutes: judged or not, supervised or not). `planOn` gives the plan in force
// on a date.
std::vector<WeekPractice> PracticeByWeek(const std::vector<SessionRow>& sessions,
                                         const std::function<PracticePlan(double)>& planOn,
                                         std::optional<double> until = std::nullopt, size_t maxWeeks = 520);

// The line under the host's buttons for a chosen patient: their last session, or that there
// was none yet.
std::string LastSessionLine(const std::vector<SessionRow>& sessions);

// The settings as short Polish lines ("Materiał: Powiedzenia, poziom 3", ...).
std::vector<std::string> DescribeSettings(const Settings& settings);

// Runs of consecutive sessions played with the same settings (as described, the settings at
// each session's start), oldest first.
struct SettingsRun {
    double from = 0, to = 0; // end times of the run's first and last session
    int sessions = 0;
    std::vector<std::string> lines;
};
std::vector<SettingsRun> SettingsRuns(const std::vector<SessionRow>& sessions);

} // namespace host::store
