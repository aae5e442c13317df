/*
 * Turns stored session rows and their settings into the figures and Polish sentences that describe
 * a patient's practice. Settings are text values looked up through the rows of the settings table,
 * which also supplies labels and units. The duration helpers build on each other up to
 * SessionMinutes, which the weekly totals and the last-session line both use. SettingsRuns
 * compares the lines that DescribeSettings makes and relies on their order: the first one must
 * stay the material and level line.
 */
#include "host/store/History.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "data/SettingsSchema.h"
#include "host/store/Dates.h"
#include "host/store/PanelSettings.h"

namespace host::store {

namespace {

using settings_schema::kSettings;
using settings_schema::NthOf;
using settings_schema::Setting;
using settings_schema::SettingGroup;
using settings_schema::SettingId;
using settings_schema::SettingRow;

// A setting that is absent reads as an empty string, which On and LabelsOn then take as off.
std::string Get(const Settings& s, const SettingRow& row) {
    auto it = s.find(std::string(settings_schema::kNamePrefix) + row.name);
    return it == s.end() ? std::string() : it->second;
}
std::string Get(const Settings& s, SettingId id) {
    return Get(s, Setting(id));
}

bool On(const Settings& s, SettingId id) {
    return Get(s, id) == "1";
}

std::string Label(SettingId id) {
    return Setting(id).label;
}
std::string Heading(SettingGroup group) {
    return std::string(settings_schema::Group(group).label) + ": ";
}

// A number with its unit, as "30 min".
std::string Amount(const Settings& s, SettingId id) {
    return Get(s, id) + Setting(id).unit;
}

// The labels of the group's boxes that are on, in table order.
std::vector<std::string> LabelsOn(const Settings& s, SettingGroup group) {
    std::vector<std::string> on;
    for (const SettingRow& row : kSettings)
        if (row.group == group && Get(s, row) == "1") on.push_back(row.label);
    return on;
}

// The level edit of a material group: the level group's rows are in material order.
const SettingRow& LevelOf(int group) {
    const SettingRow* row = NthOf(SettingGroup::Level, group);
    // A group with no level row of its own uses the first one, so the table must have at least
    // one.
    return row ? *row : *NthOf(SettingGroup::Level, 0);
}

std::string Join(const std::vector<std::string>& parts, const std::string& none) {
    if (parts.empty()) return none;
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

// The result is a position within the material rows, and LevelOf uses the same number to find the
// matching level row.
int MaterialGroup(const Settings& settings) {
    // The first material box that is on; the general set (the first row) when none is.
    for (int group = 1; const SettingRow* row = NthOf(SettingGroup::Material, group); ++group)
        if (Get(settings, *row) == "1") return group;
    return 0;
}

// Zero, a negative number or one past the last row gives the name of the first row.
std::string MaterialName(int group) {
    const SettingRow* row = group > 0 ? NthOf(SettingGroup::Material, group) : nullptr;
    return (row ? row : NthOf(SettingGroup::Material, 0))->label;
}

// Work time is a fraction of a day, and a day has 1440 minutes: 0.0125 gives 18. A negative,
// infinite or NaN value counts as 0.
double WorkMinutes(const SessionRow& row) {
    return std::isfinite(row.workTime) && row.workTime > 0 ? row.workTime * 1440.0 : 0.0;
}

bool IsJudged(const SessionRow& row) {
    return row.total > 0;
}

bool IsIndependent(const SessionRow& row) {
    return row.workMode == 1;
}

bool IsScored(const SessionRow& row) {
    return IsJudged(row) && !IsIndependent(row);
}

double MeasuredMinutes(const SessionRow& row) {
    const double span = row.hostEnd - row.hostStart;
    // The negated comparisons also catch NaN, which fails every comparison. An end at or before
    // the start gives 0 too.
    if (!(row.hostStart > 0) || !(span > 0) || !std::isfinite(span)) return 0.0;
    const double pauses = std::isfinite(row.pauseTime) && row.pauseTime > 0 ? row.pauseTime : 0.0;
    // From 10:00 to 10:30 with a pause of 5 minutes gives 25; pauses longer than the span give 0,
    // not a negative time.
    return std::max(0.0, span - pauses) * 1440.0;
}

// The span between the host's start and end wins; the row's work time serves only when that span
// gives nothing, as when hostStart is 0.
double SessionMinutes(const SessionRow& row) {
    const double measured = MeasuredMinutes(row);
    return measured > 0 ? measured : WorkMinutes(row);
}

double CorrectPercent(const SessionRow& row) {
    return row.total > 0 ? 100.0 * row.correct / row.total : 0.0;
}

// A row without start settings falls back to its other set of properties.
Settings StartSettings(const SessionRow& row) {
    return ParseProperties(row.startProps.empty() ? row.props : row.startProps);
}

// The 1 returned here is the value that IsIndependent and WorkModeName test for.
int WorkModeOf(const Settings& settings) {
    return On(settings, SettingId::RBSamodzielny) ? 1 : 0;
}

std::string WorkModeName(int mode) {
    return Label(mode == 1 ? SettingId::RBSamodzielny : SettingId::RBNadzorowany);
}

// Polish has three forms: 1 takes the first; numbers ending in 2 to 4 take the second, except 12
// to 14; the rest take the third. So 22 is few, while 0, 12 and 21 are many.
std::string Plural(long long n, const char* one, const char* few, const char* many) {
    const long long a = n < 0 ? -n : n;
    if (a == 1) return one;
    const long long tens = a % 100, ones = a % 10;
    if (ones >= 2 && ones <= 4 && !(tens >= 12 && tens <= 14)) return few;
    return many;
}

std::string Counted(long long n, const char* one, const char* few, const char* many) {
    return std::to_string(n) + " " + Plural(n, one, few, many);
}

std::string MinutesAndSeconds(double minutes) {
    // Rounding comes before the form is chosen, so 59.6 seconds prints as "1 min" and not "60 s";
    // 1.5 minutes prints as "1 min 30 s".
    const long long seconds = std::llround(std::isfinite(minutes) && minutes > 0 ? minutes * 60 : 0);
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

// Gives one entry per calendar week, oldest first, including weeks without a session, so gaps in
// practice show as zeros.
std::vector<WeekPractice> PracticeByWeek(const std::vector<SessionRow>& sessions,
                                         const std::function<PracticePlan(double)>& planOn,
                                         std::optional<double> until, size_t maxWeeks) {
    std::vector<WeekPractice> weeks;
    if (sessions.empty() || maxWeeks == 0) return weeks;
    double first = WeekStart(sessions.front().endTime), last = WeekStart(sessions.back().endTime);
    // The sessions need not be in time order here: the whole list is searched for its first and
    // last week.
    for (const SessionRow& s : sessions) {
        first = std::min(first, WeekStart(s.endTime));
        last = std::max(last, WeekStart(s.endTime));
    }
    if (until && WeekStart(*until) > last) last = WeekStart(*until);
    const size_t count = static_cast<size_t>(std::llround((last - first) / 7.0)) + 1;
    // The newest weeks are kept: with Mondays 14 days apart the count is 3, and a maxWeeks of 2
    // moves the first to 7 days before the last.
    if (count > maxWeeks) first = last - 7.0 * static_cast<double>(maxWeeks - 1);
    std::map<long long, WeekPractice> byStart;
    // The half day of slack absorbs rounding in the doubles and is too short to let in another
    // week.
    for (double w = first; w <= last + 0.5; w += 7.0) {
        WeekPractice week;
        week.start = w;
        // The plan is asked for on the week's Sunday, so a change in midweek applies to that whole
        // week.
        week.plan = planOn(w + 6);
        byStart[std::llround(w)] = week;
    }
    std::map<long long, std::set<long long>> days;
    for (const SessionRow& s : sessions) {
        auto it = byStart.find(std::llround(WeekStart(s.endTime)));
        // Sessions from weeks cut off by maxWeeks have no entry and are skipped.
        if (it == byStart.end()) continue;
        ++it->second.sessions;
        it->second.minutes += SessionMinutes(s);
        // The set counts two sessions on one day as one day of practice. A session of no length
        // adds to the session count but not to the days.
        if (SessionMinutes(s) > 0) days[it->first].insert(std::llround(DayOf(s.endTime)));
    }
    for (auto& [start, week] : byStart) {
        week.days = static_cast<int>(days[start].size());
        weeks.push_back(week);
    }
    return weeks;
}

std::string LastSessionLine(const std::vector<SessionRow>& sessions) {
    if (sessions.empty()) return "Nie było jeszcze treningu.";
    // The last element is taken as the latest, so the caller must pass the sessions oldest first.
    const SessionRow& s = sessions.back();
    const std::string when = "Ostatni trening (" + PolishDate(s.endTime) + ", " + PolishTime(s.endTime) +
                             ", " + WorkModeName(s.workMode) + "): ";
    const std::string minutes = MinutesAndSeconds(SessionMinutes(s));
    if (!IsJudged(s)) return when + kNotJudged + ", " + minutes + ".";
    return when + "poprawne " + std::to_string(s.correct) + " z " + std::to_string(s.total) + " (" +
           std::to_string(std::llround(CorrectPercent(s))) + "%), wynik " +
           std::to_string(std::llround(std::isfinite(s.score) ? s.score : 0)) + ", " + minutes + ".";
}

std::vector<std::string> DescribeSettings(const Settings& s) {
    using I = SettingId;
    std::vector<std::string> lines;
    const int group = MaterialGroup(s);
    lines.push_back(Heading(SettingGroup::Material) + MaterialName(group) + ", " + LevelOf(group).label +
                    " " + Get(s, LevelOf(group)));
    lines.push_back(Label(I::ECzasTreningu) + ": " + Amount(s, I::ECzasTreningu));
    // When the reaction time box is off, its off label is printed in place of the number.
    lines.push_back(
        Label(I::ECzasReakcji) + ": " +
        (On(s, I::CkCzasReakcji) ? Amount(s, I::ECzasReakcji) : Setting(I::CkCzasReakcji).offLabel));
    lines.push_back(Heading(SettingGroup::Thresholds) + Label(I::EPoziomWyzszy) + " " +
                    Amount(s, I::EPoziomWyzszy) + ", " + Label(I::EPoziomNizszy) + " " +
                    Amount(s, I::EPoziomNizszy));
    const std::string form = Heading(SettingGroup::Form);
    // Repetition is tested first, so the sound presentation box matters only when repetition is
    // off.
    if (On(s, I::RBPowtarzanie))
        lines.push_back(form + Label(I::RBPowtarzanie) + ", " + Label(I::EPowPrezSluch) + ": " +
                        Get(s, I::EPowPrezSluch));
    else if (On(s, I::CkPrezDzw))
        lines.push_back(form + Label(I::RBNazywanie) + ", " + Label(I::ENazPrezSluch) + ": " +
                        Get(s, I::ENazPrezSluch));
    else
        lines.push_back(form + Label(I::RBNazywanie) + ", " + Setting(I::CkPrezDzw).offLabel);
    lines.push_back(Heading(SettingGroup::Mode) +
                    Label(On(s, I::RBSamodzielny) ? I::RBSamodzielny : I::RBNadzorowany));
    lines.push_back(Heading(SettingGroup::Hints) + Join(LabelsOn(s, SettingGroup::Hints), "brak"));
    lines.push_back(Heading(SettingGroup::Feedback) + Join(LabelsOn(s, SettingGroup::Feedback), "brak"));
    lines.push_back(Label(I::CBSzybkosc) + ": " + Get(s, I::CBSzybkosc) + "; " + Label(I::CBInfoPanel) +
                    ": " + Get(s, I::CBInfoPanel));
    lines.push_back(Heading(SettingGroup::Devices) + Join(LabelsOn(s, SettingGroup::Devices), "brak"));
    return lines;
}

// Only neighbouring sessions are compared, so going back to earlier settings starts a new run. The
// sessions must be in time order for a run's two dates to be its first and last.
std::vector<SettingsRun> SettingsRuns(const std::vector<SessionRow>& sessions) {
    std::vector<SettingsRun> runs;
    std::vector<std::string> lastKey;
    std::string firstLevel, lastLevel;
    for (const SessionRow& s : sessions) {
        const Settings settings = StartSettings(s);
        const std::vector<std::string> lines = DescribeSettings(settings);
        const int group = MaterialGroup(settings);
        // The level moves with the training itself; a new run is a change the therapist made.
        std::vector<std::string> key(lines.begin() + 1, lines.end());
        // The line left out of the key holds the material as well as the level, so the material's
        // name is put back: changing it must still start a run.
        key.push_back(MaterialName(group));
        if (runs.empty() || key != lastKey) {
            runs.push_back({s.endTime, s.endTime, 0, lines});
            lastKey = key;
            firstLevel = Get(settings, LevelOf(group));
        }
        lastLevel = Get(settings, LevelOf(group));
        SettingsRun& run = runs.back();
        run.to = s.endTime;
        ++run.sessions;
        // Rewritten for each session from the first and latest level: 3, 4, 5 ends as "3 → 5",
        // while 3, 4, 3 ends as "3".
        run.lines.front() = Heading(SettingGroup::Material) + MaterialName(group) + ", " +
                            LevelOf(group).label + " " +
                            (firstLevel == lastLevel ? lastLevel : firstLevel + " → " + lastLevel);
    }
    return runs;
}

} // namespace host::store
