#include <cmath>
#include <cstdio>

#include "host/store/Dates.h"
#include "host/store/History.h"
#include "host/store/PanelSettings.h"
#include "host/store/Report.h"

namespace host::store {

namespace {

std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Number(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

std::string SessionsCsv(const std::vector<SessionRow>& sessions) {
    static const char* const kHeader[] = {"Data",
                                          "Godzina",
                                          "Materiał",
                                          "Poziom na początku",
                                          "Poziom na końcu",
                                          "Poprawne",
                                          "Błędne",
                                          "Przekroczenia czasu",
                                          "Razem",
                                          "Wynik",
                                          "Minuty pracy",
                                          "Minuty przerwy",
                                          "Przerwy",
                                          "Powtórzenia prezentacji",
                                          "Poprawki",
                                          "Najkrótsza reakcja [s]",
                                          "Najdłuższa reakcja [s]",
                                          "Średnia reakcja [s]",
                                          "Przerwana",
                                          "Skala",
                                          "Argument 1",
                                          "Argument 2",
                                          "Skrypt",
                                          "Ustawienia"};
    std::string out = "\xEF\xBB\xBF";
    bool first = true;
    for (const char* h : kHeader) {
        out += first ? "" : ",";
        out += Field(h);
        first = false;
    }
    out += "\r\n";
    for (const SessionRow& s : sessions) {
        const std::vector<std::string> fields = {IsoDate(s.endTime),
                                                 IsoDateTime(s.endTime).substr(IsoDate(s.endTime).size() + 1),
                                                 MaterialName(MaterialGroup(ParseProperties(s.props))),
                                                 std::to_string(s.levelStart),
                                                 std::to_string(s.levelStop),
                                                 std::to_string(s.correct),
                                                 std::to_string(s.incorrect),
                                                 std::to_string(s.timeExp),
                                                 std::to_string(s.total),
                                                 Number(s.score, 2),
                                                 Number(WorkMinutes(s), 2),
                                                 Number(std::max(0.0, s.pauseTime) * 1440.0, 2),
                                                 std::to_string(s.pauses),
                                                 std::to_string(s.replays),
                                                 std::to_string(s.corrections),
                                                 Number(s.reactionMin, 2),
                                                 Number(s.reactionMax, 2),
                                                 Number(s.reactionMean, 2),
                                                 std::to_string(s.interrupted),
                                                 Number(s.scale, 1),
                                                 std::to_string(s.hostArg1),
                                                 std::to_string(s.hostArg2),
                                                 s.script,
                                                 s.props};
        for (size_t i = 0; i < fields.size(); ++i)
            out += (i ? "," : "") + Field(fields[i]);
        out += "\r\n";
    }
    return out;
}

} // namespace host::store
