#include <cmath>
#include <cstdio>
#include <string_view>

#include "host/store/Dates.h"
#include "host/store/History.h"
#include "host/store/PanelSettings.h"
#include "host/store/Report.h"

namespace host::store {

namespace {

struct CsvStyle {
    char separator;
    char decimal;
};

CsvStyle StyleOf(CsvForm form) {
    return form == CsvForm::Rfc4180 ? CsvStyle{',', '.'} : CsvStyle{';', ','};
}

std::string Field(const std::string& text, const CsvStyle& style) {
    const std::string special = std::string("\"\r\n") + style.separator;
    if (text.find_first_of(special) == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A text a spreadsheet would take for a formula gets an apostrophe in front, which it shows as
// text: names, scripts and settings are outside input.
std::string Text(const std::string& text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        return "'" + text;
    return text;
}

std::string Number(double value, int decimals, const CsvStyle& style) {
    if (!std::isfinite(value)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    for (char& c : out)
        if (c == '.') c = style.decimal;
    return out;
}

} // namespace

std::string SessionsCsv(const std::vector<SessionRow>& sessions, CsvForm form) {
    const CsvStyle style = StyleOf(form);
    // The first version's columns in their order; the host's own columns come before the
    // properties text, which stays last.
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
                                          "Tryb pracy",
                                          "Oceniona",
                                          "Minuty zmierzone",
                                          "Ustawienia na początku",
                                          "Ustawienia"};
    std::string out = "\xEF\xBB\xBF";
    bool first = true;
    for (const char* h : kHeader) {
        out += first ? "" : std::string(1, style.separator);
        out += Field(h, style);
        first = false;
    }
    out += "\r\n";
    for (const SessionRow& s : sessions) {
        const std::vector<std::string> fields = {IsoDate(s.endTime),
                                                 IsoDateTime(s.endTime).substr(IsoDate(s.endTime).size() + 1),
                                                 MaterialName(MaterialGroup(StartSettings(s))),
                                                 std::to_string(s.levelStart),
                                                 std::to_string(s.levelStop),
                                                 std::to_string(s.correct),
                                                 std::to_string(s.incorrect),
                                                 std::to_string(s.timeExp),
                                                 std::to_string(s.total),
                                                 Number(s.score, 2, style),
                                                 Number(WorkMinutes(s), 2, style),
                                                 Number(std::max(0.0, s.pauseTime) * 1440.0, 2, style),
                                                 std::to_string(s.pauses),
                                                 std::to_string(s.replays),
                                                 std::to_string(s.corrections),
                                                 Number(s.reactionMin, 2, style),
                                                 Number(s.reactionMax, 2, style),
                                                 Number(s.reactionMean, 2, style),
                                                 std::to_string(s.interrupted),
                                                 Number(s.scale, 1, style),
                                                 std::to_string(s.hostArg1),
                                                 std::to_string(s.hostArg2),
                                                 Text(s.script),
                                                 WorkModeName(s.workMode),
                                                 IsJudged(s) ? "tak" : kNotJudged,
                                                 Number(MeasuredMinutes(s), 2, style),
                                                 Text(s.startProps),
                                                 Text(s.props)};
        for (size_t i = 0; i < fields.size(); ++i)
            out += (i ? std::string(1, style.separator) : std::string()) + Field(fields[i], style);
        out += "\r\n";
    }
    return out;
}

} // namespace host::store
