/*
 * Turns session rows and task rows into the text of a CSV table. SessionsCsv and TasksCsv pick a
 * style from the form, build one vector of cells per row and hand the header and the rows to
 * Table, which joins them. Free text goes through Text while a row is built, and Field quotes
 * cells later, inside Table, so a cell must not be quoted before it gets there. Header and cells
 * are matched by position alone: a new column has to go into both lists at the same place.
 */
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "host/store/Dates.h"
#include "host/store/History.h"
#include "host/store/Items.h"
#include "host/store/PanelSettings.h"
#include "host/store/Report.h"

namespace host::store {

namespace {

// The two signs in which the forms differ. They have to be different characters within a form, or
// Field would quote the decimal numbers.
struct CsvStyle {
    char separator;
    char decimal;
};

CsvStyle StyleOf(CsvForm form) {
    return form == CsvForm::Rfc4180 ? CsvStyle{',', '.'} : CsvStyle{';', ','};
}

// Quotes a cell only when it holds a quote, a line break or the separator of this style, and
// doubles the quotes inside. With semicolons, a;b becomes "a;b" while a,b stays bare; with commas
// it is the other way round. A line break is kept as it is, so one row may run over several lines
// of the file.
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
    // Only the first character decides, and the empty text is ruled out before text[0] is read.
    // =A1 becomes '=A1. Numbers do not pass through here, so a score of -12.5 keeps its minus as a
    // number and gets no apostrophe.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        return "'" + text;
    return text;
}

// An infinite value or a NaN is written as 0, so no cell reads "nan" or "inf". The rounding is
// left to snprintf and is not that of Decimal in the PDF: 0.125 with two decimals usually gives
// 0.12 here and 0,13 there.
std::string Number(double value, int decimals, const CsvStyle& style) {
    if (!std::isfinite(value)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // The sign is exchanged after formatting: 12.5 with two decimals is first "12.50", then
    // "12,50" in the Polish form.
    for (char& c : out)
        if (c == '.') c = style.decimal;
    return out;
}

// The one writer of both tables: the byte order mark, the header, the rows, CR LF.
std::string Table(const std::vector<const char*>& header, const std::vector<std::vector<std::string>>& rows,
                  const CsvStyle& style) {
    // These three bytes have to stay the very first of the text; anything before them and they no
    // longer count as a byte order mark.
    std::string out = "\xEF\xBB\xBF";
    for (size_t i = 0; i < header.size(); ++i)
        out += (i ? std::string(1, style.separator) : std::string()) + Field(header[i], style);
    out += "\r\n";
    for (const std::vector<std::string>& fields : rows) {
        // The separator goes in front of each cell but the first, so a row has none at its end and
        // an empty cell keeps its place: a, nothing, b gives a;;b.
        for (size_t i = 0; i < fields.size(); ++i)
            out += (i ? std::string(1, style.separator) : std::string()) + Field(fields[i], style);
        out += "\r\n";
    }
    return out;
}

std::string YesNo(bool value) {
    return value ? "tak" : "nie";
}

} // namespace

// One row per session, in the order given. Without sessions the text is still a valid table: the
// mark and the header.
std::string SessionsCsv(const std::vector<SessionRow>& sessions, CsvForm form) {
    const CsvStyle style = StyleOf(form);
    // The first version's columns in their order; the host's own columns come before the
    // properties text, which stays last.
    static const std::vector<const char*> kHeader = {"Data",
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
    std::vector<std::vector<std::string>> rows;
    rows.reserve(sessions.size());
    for (const SessionRow& s : sessions) {
        // The time is what IsoDateTime holds after the date and one character between them, so
        // both functions must begin with the same date text. The material is read from the
        // settings the session started with, not those it ended with. pauseTime is in days, hence
        // 1440 minutes each: 0.01 becomes 14.40, and a negative time becomes 0. script, startProps
        // and props are free text and go through Text. The cells must keep the order of kHeader.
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
        rows.push_back(fields);
    }
    return Table(kHeader, rows, style);
}

// One row per task, in the order given. `sessions` serves only to look up when a task's session
// ended, so sessions without tasks leave no trace in the table.
std::string TasksCsv(const std::vector<TaskRow>& tasks, const std::vector<SessionRow>& sessions,
                     CsvForm form) {
    const CsvStyle style = StyleOf(form);
    static const std::vector<const char*> kHeader = {"Data",
                                                     "Godzina",
                                                     "Koniec sesji",
                                                     "Nr zadania",
                                                     "Tryb pracy",
                                                     "Materiał",
                                                     "Poziom",
                                                     "Kolejny poziom sesji",
                                                     "Zadanie",
                                                     "Oczekiwana odpowiedź",
                                                     "Udzielona odpowiedź",
                                                     "Wynik",
                                                     "Powtórne zgłoszenie",
                                                     "Liczone jako poprawne",
                                                     "Liczone jako błędne",
                                                     "Liczone jako przekroczenie czasu",
                                                     "Czas reakcji [s]",
                                                     "Czas reakcji liczony",
                                                     "Odpowiedź zatwierdzona",
                                                     "Powtórzenia prezentacji",
                                                     "Poprawki",
                                                     "Pierwsza litera",
                                                     "Pierwsza sylaba",
                                                     "Prezentacja usłyszana",
                                                     "Poziom pominięty w wynikach"};
    // Indexed by id once, so that the lookup for each task does not walk the whole session list.
    // Should an id come twice, the later row's end time stays.
    std::map<int64_t, double> ends;
    for (const SessionRow& s : sessions)
        ends[s.id] = s.endTime;
    std::vector<std::vector<std::string>> rows;
    rows.reserve(tasks.size());
    for (const TaskRow& t : tasks) {
        // find() and not operator[], which would add an entry with time 0 for an unknown session
        // and print that as its end.
        const auto end = ends.find(t.sessionId);
        // Mode, material and level are taken from the task itself, so they are filled in even when
        // its session has no record. The reaction time is printed whether or not it counted; the
        // column after it says which.
        rows.push_back({IsoDate(t.time), IsoDateTime(t.time).substr(IsoDate(t.time).size() + 1),
                        // A session whose record never came (broken off before its level was
                        // judged, or the host stopped): its tasks stand on their own.
                        end != ends.end() ? IsoDateTime(end->second) : kNoSessionRecord,
                        std::to_string(t.sequence), WorkModeName(t.mode), MaterialName(t.group),
                        std::to_string(t.level), std::to_string(t.levelRun), Text(t.textForm),
                        Text(t.expected), Text(t.given), OutcomeWord(t.outcome), YesNo(t.repeat),
                        YesNo(t.addedCorrect), YesNo(t.addedIncorrect), YesNo(t.addedTimeExp),
                        Number(t.reaction, 2, style), YesNo(t.reactionCounted), YesNo(t.commit),
                        std::to_string(t.replays), std::to_string(t.corrections), YesNo(t.firstLetter),
                        YesNo(t.firstSyllable), YesNo(t.promptHeard), YesNo(t.levelDropped)});
    }
    return Table(kHeader, rows, style);
}

} // namespace host::store
