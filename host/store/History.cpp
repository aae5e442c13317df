#include "host/store/History.h"

#include <cmath>
#include <map>
#include <set>

#include "host/store/Dates.h"
#include "host/store/PanelSettings.h"

namespace host::store {

namespace {

std::string Get(const Settings& s, const std::string& key) {
    auto it = s.find("Quimbel" + key);
    return it == s.end() ? std::string() : it->second;
}

bool On(const Settings& s, const std::string& key) {
    return Get(s, key) == "1";
}

std::string Join(const std::vector<std::string>& parts, const std::string& none) {
    if (parts.empty()) return none;
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

int MaterialGroup(const Settings& settings) {
    if (On(settings, "CkPorownania")) return 1;
    if (On(settings, "CkPowiedzenia")) return 2;
    if (On(settings, "CkPrzyslowia")) return 3;
    return 0;
}

std::string MaterialName(int group) {
    switch (group) {
    case 1:
        return "Porównania";
    case 2:
        return "Powiedzenia";
    case 3:
        return "Przysłowia";
    default:
        return "Zestaw ogólny";
    }
}

double WorkMinutes(const SessionRow& row) {
    return std::isfinite(row.workTime) && row.workTime > 0 ? row.workTime * 1440.0 : 0.0;
}

std::vector<WeekPractice> PracticeByWeek(const std::vector<SessionRow>& sessions,
                                         const std::function<PracticePlan(double)>& planOn,
                                         std::optional<double> until, size_t maxWeeks) {
    std::vector<WeekPractice> weeks;
    if (sessions.empty() || maxWeeks == 0) return weeks;
    double first = WeekStart(sessions.front().endTime), last = WeekStart(sessions.back().endTime);
    for (const SessionRow& s : sessions) {
        first = std::min(first, WeekStart(s.endTime));
        last = std::max(last, WeekStart(s.endTime));
    }
    if (until && WeekStart(*until) > last) last = WeekStart(*until);
    const size_t count = static_cast<size_t>(std::llround((last - first) / 7.0)) + 1;
    if (count > maxWeeks) first = last - 7.0 * static_cast<double>(maxWeeks - 1);
    std::map<long long, WeekPractice> byStart;
    for (double w = first; w <= last + 0.5; w += 7.0) {
        WeekPractice week;
        week.start = w;
        week.plan = planOn(w + 6);
        byStart[std::llround(w)] = week;
    }
    std::map<long long, std::set<long long>> days;
    for (const SessionRow& s : sessions) {
        auto it = byStart.find(std::llround(WeekStart(s.endTime)));
        if (it == byStart.end()) continue;
        ++it->second.sessions;
        it->second.minutes += WorkMinutes(s);
        if (WorkMinutes(s) > 0) days[it->first].insert(std::llround(DayOf(s.endTime)));
    }
    for (auto& [start, week] : byStart) {
        week.days = static_cast<int>(days[start].size());
        weeks.push_back(week);
    }
    return weeks;
}

std::vector<std::string> DescribeSettings(const Settings& s) {
    std::vector<std::string> lines;
    const int group = MaterialGroup(s);
    static const char* const kLevelEdits[] = {"EPoziom", "VantrelEPoziomPor", "VantrelEPoziomPow",
                                              "VantrelEPoziomPrz"};
    lines.push_back("Materiał: " + MaterialName(group) + ", poziom " + Get(s, kLevelEdits[group]));
    lines.push_back("Czas treningu: " + Get(s, "ECzasTreningu") + " min");
    lines.push_back(std::string("Czas reakcji: ") +
                    (On(s, "CkCzasReakcji") ? Get(s, "ECzasReakcji") + " s" : std::string("bez limitu")));
    lines.push_back("Progi poziomu: wyższy " + Get(s, "EPoziomWyzszy") + "%, niższy " +
                    Get(s, "EPoziomNizszy") + "%");
    if (On(s, "RBPowtarzanie"))
        lines.push_back("Forma ekspresji: powtarzanie, prezentacje słuchowe: " + Get(s, "EPowPrezSluch"));
    else if (On(s, "CkPrezDzw"))
        lines.push_back("Forma ekspresji: nazywanie, prezentacje słuchowe: " + Get(s, "ENazPrezSluch"));
    else
        lines.push_back("Forma ekspresji: nazywanie, bez prezentacji słuchowej");
    lines.push_back(std::string("Tryb pracy: ") + (On(s, "RBSamodzielny") ? "samodzielny" : "nadzorowany"));
    std::vector<std::string> hints;
    if (On(s, "CkPierwszaLitera")) hints.push_back("pierwsza litera");
    if (On(s, "CkPierwszaSylaba")) hints.push_back("pierwsza sylaba");
    lines.push_back("Podpowiedzi: " + Join(hints, "brak"));
    std::vector<std::string> feedback;
    if (On(s, "CkInformacjaWzrokowa")) feedback.push_back("wzrokowa");
    if (On(s, "CkInformacjaSluchowa")) feedback.push_back("słuchowa");
    if (On(s, "CkInformacjaZmianyPoziomu")) feedback.push_back("zmiana poziomu");
    lines.push_back("Informacja zwrotna: " + Join(feedback, "brak"));
    lines.push_back("Tempo zadania: " + Get(s, "CBSzybkosc") + "; pasek kontrolny: " + Get(s, "CBInfoPanel"));
    std::vector<std::string> devices;
    if (On(s, "CkKlawiatura")) devices.push_back("klawiatura");
    if (On(s, "CkPanel")) devices.push_back("panel");
    if (On(s, "CkMysz")) devices.push_back("mysz");
    if (On(s, "CkEkran")) devices.push_back("ekran dotykowy");
    lines.push_back("Urządzenia: " + Join(devices, "brak"));
    return lines;
}

std::vector<SettingsRun> SettingsRuns(const std::vector<SessionRow>& sessions) {
    std::vector<SettingsRun> runs;
    std::vector<std::string> lastKey;
    std::string firstLevel, lastLevel;
    static const char* const kLevelEdits[] = {"EPoziom", "VantrelEPoziomPor", "VantrelEPoziomPow",
                                              "VantrelEPoziomPrz"};
    for (const SessionRow& s : sessions) {
        const Settings settings = ParseProperties(s.props);
        const std::vector<std::string> lines = DescribeSettings(settings);
        const int group = MaterialGroup(settings);
        // The level moves with the training itself; a new run is a change the therapist made.
        std::vector<std::string> key(lines.begin() + 1, lines.end());
        key.push_back(MaterialName(group));
        if (runs.empty() || key != lastKey) {
            runs.push_back({s.endTime, s.endTime, 0, lines});
            lastKey = key;
            firstLevel = Get(settings, kLevelEdits[group]);
        }
        lastLevel = Get(settings, kLevelEdits[group]);
        SettingsRun& run = runs.back();
        run.to = s.endTime;
        ++run.sessions;
        run.lines.front() = "Materiał: " + MaterialName(group) + ", poziom " +
                            (firstLevel == lastLevel ? lastLevel : firstLevel + " → " + lastLevel);
    }
    return runs;
}

} // namespace host::store
