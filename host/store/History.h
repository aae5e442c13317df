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
double WorkMinutes(const SessionRow& row);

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
// most `maxWeeks`, the latest kept. A day counts as practised when a session of it has work
// time. `planOn` gives the plan in force on a date.
std::vector<WeekPractice> PracticeByWeek(const std::vector<SessionRow>& sessions,
                                         const std::function<PracticePlan(double)>& planOn,
                                         std::optional<double> until = std::nullopt, size_t maxWeeks = 520);

// The settings as short Polish lines ("Materiał: Powiedzenia, poziom 3", ...).
std::vector<std::string> DescribeSettings(const Settings& settings);

// Runs of consecutive sessions played with the same settings (as described), oldest first.
struct SettingsRun {
    double from = 0, to = 0; // end times of the run's first and last session
    int sessions = 0;
    std::vector<std::string> lines;
};
std::vector<SettingsRun> SettingsRuns(const std::vector<SessionRow>& sessions);

} // namespace host::store
