/*
 * Draws a patient's report as an A4 PDF with Cairo. WritePdfReport opens the document and runs
 * Render, which works out the figures and writes the sections from top to bottom through a
 * PageWriter; RenderItems adds the tasks and the appendix. The writer keeps a vertical position
 * that its drawing methods move down, and Render also draws on the same Cairo context itself,
 * where it has to move that position with Advance. Nothing reaches the document until
 * PageWriter::Finish, which must come once and last, because the footers need the final page
 * count.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include "host/store/CairoText.h"
#include "host/store/Dates.h"
#include "host/store/History.h"
#include "host/store/Items.h"
#include "host/store/PanelSettings.h"
#include "host/store/ProgressChart.h"
#include "host/store/Report.h"

namespace host::store {

namespace {

// A4 in points.
constexpr double kPageW = 595.28, kPageH = 841.89;
// Content ends at kPageH - kBottom, that is 785.89; the footer is drawn in the margin below that,
// so a smaller kBottom would push it off the page.
constexpr double kMargin = 48, kTop = 56, kBottom = 56;
// 499.28 points. The tables give their last column what the others leave of this, so their rows
// end at the right margin.
constexpr double kContentW = kPageW - 2 * kMargin;

const TextStyle kBody{9.5};
const TextStyle kSmall{8, false, 0.35, 0.35, 0.35};
// The same colour as the rule that PageWriter::Heading draws under the text; change them together.
const TextStyle kHeading{12.5, true, 0.10, 0.22, 0.45};
const TextStyle kCell{8.5};
const TextStyle kHeadCell{8, true, 0.15, 0.15, 0.15};

// Polish numbers: a decimal comma.
std::string Decimal(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // Halves round up, as people round (printf would make 108.5 into 108).
    const double scale = std::pow(10.0, decimals);
    // std::round takes halves away from zero, so a negative score mirrors a positive one: with one
    // decimal 0.25 gives 0,3 and -0.25 gives -0,3.
    value = std::round(value * scale) / scale;
    if (value == 0) value = 0; // no "-0,0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

// Polish needs three forms: 1 sesja, 3 sesje, 5 sesji.
std::string SessionsWord(int n) {
    return Plural(n, "sesja", "sesje", "sesji");
}

// A table column. The width is in points and includes 3 points of padding on either side of the
// text. The widths of a table should add up to kContentW, since the header bar and the row shading
// run over that whole width.
struct Column {
    const char* title;
    double width;
    Align align;
};

// Lays pages out top to bottom in one pass. Each page is drawn into a group (a recording
// surface on a PDF) and kept; Finish() replays them onto the document with their footers, once
// the count for "Strona 1 z 3" is known.
class PageWriter {
public:
    PageWriter(cairo_t* cr, std::string footer) : m_cr(cr), m_text(cr), m_footer(std::move(footer)) {
        m_y = kTop;
        // From here on, what is drawn on the context goes into the group for page one, including
        // what Render draws without the writer.
        cairo_push_group(m_cr);
    }
    // Cairo hands over a reference with each popped group; these are given back here, also when
    // Render throws half way.
    ~PageWriter() {
        for (cairo_pattern_t* page : m_done)
            cairo_pattern_destroy(page);
    }
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    cairo_t* Cr() const { return m_cr; }
    double Y() const { return m_y; }
    void Advance(double dy) { m_y += dy; }

    // A new page when fewer than `height` points are left.
    bool Need(double height) {
        // The check is made once: a block taller than a whole page still starts on the new page
        // and runs over its end. For a table row of 15 points at 775, 790 is past 785.89, so the
        // row moves to the next page, at 56. The result tells TableRow that it has to repeat the
        // header.
        if (m_y + height <= kPageH - kBottom) return false;
        NextPage();
        return true;
    }
    void NextPage() {
        // Pop, then push: the finished page becomes a pattern and the next one starts on an empty
        // group. The pair also resets the colour and line width, since Cairo saves its state on a
        // push and restores it on a pop.
        m_done.push_back(cairo_pop_group(m_cr));
        cairo_push_group(m_cr);
        ++m_page;
        m_y = kTop;
    }
    void Finish() {
        // The page still open is closed here, which leaves no group on the context, so the drawing
        // below goes straight to the document.
        m_done.push_back(cairo_pop_group(m_cr));
        for (size_t i = 0; i < m_done.size(); ++i) {
            // The page break goes before each page but the first. The last page needs none: Cairo
            // writes it out when WritePdfReport finishes the surface, and a break after it could
            // add an empty page.
            if (i > 0) cairo_show_page(m_cr);
            cairo_set_source(m_cr, m_done[i]);
            cairo_paint(m_cr);
            Footer(static_cast<int>(i) + 1);
        }
    }

    void Heading(const std::string& text) {
        // More than the heading itself takes, so that it does not stand alone at the foot of a
        // page with its text on the next.
        Need(60);
        m_y += 10;
        m_y += DrawText(m_cr, kMargin, m_y, text, kHeading, kContentW);
        cairo_set_source_rgb(m_cr, 0.10, 0.22, 0.45);
        cairo_set_line_width(m_cr, 0.8);
        cairo_move_to(m_cr, kMargin, m_y + 2);
        cairo_line_to(m_cr, kMargin + kContentW, m_y + 2);
        cairo_stroke(m_cr);
        m_y += 8;
    }

    void Paragraph(const std::string& text, const TextStyle& style = kBody, double indent = 0) {
        double w = 0, h = 0;
        // Measured with the same style and width as it is drawn, or the room asked for would not
        // fit the text. The paragraph moves to the next page as a whole and is not split, so it
        // has to be shorter than a page; longer text belongs in Field.
        MeasureText(m_cr, text, style, kContentW - indent, w, h);
        Need(h);
        m_y += DrawText(m_cr, kMargin + indent, m_y, text, style, kContentW - indent);
    }

    // "Label:" and its value beside it. A value longer than the page (a long note) flows on
    // to the next pages line by line: a line that does not fit the rest of a page starts the
    // next (a note's line is far shorter than a page).
    void Field(const std::string& label, const std::string& value) {
        const double width = kContentW - 90;
        bool first = true;
        // Walks the value from one line break to the next. "a\n\nb" gives the lines "a", "" and
        // "b"; after the last one `at` is past the size and the loop ends. An empty value still
        // takes one pass, so its label is drawn.
        for (size_t at = 0; first || at <= value.size();) {
            size_t end = value.find('\n', at);
            if (end == std::string::npos) end = value.size();
            const std::string line = value.substr(at, end - at);
            double w = 0, h = 0;
            // A blank line is measured as a space, which gives it the height of a line; below, the
            // position moves by that height and nothing is drawn.
            MeasureText(m_cr, line.empty() ? " " : line, kBody, width, w, h);
            Need(h + (first ? 2 : 0));
            // Only after Need, so that the label lands on the same page as the first line of its
            // value.
            if (first) DrawText(m_cr, kMargin, m_y, label, {kBody.size, true});
            m_y += line.empty() ? h : DrawText(m_cr, kMargin + 90, m_y, line, kBody, width);
            first = false;
            at = end + 1;
        }
        m_y += 2;
    }

    void TableHeader(const std::vector<Column>& cols) {
        double x = kMargin, h = 0;
        // The titles may wrap, so the tallest one sets the height of the bar. It has to be known
        // before the fill, and the fill has to come before the text, which it would otherwise
        // cover.
        for (const Column& c : cols) {
            double tw = 0, th = 0;
            MeasureText(m_cr, c.title, kHeadCell, c.width - 6, tw, th);
            h = std::max(h, th);
        }
        h += 6;
        cairo_set_source_rgb(m_cr, 0.86, 0.90, 0.96);
        cairo_rectangle(m_cr, kMargin, m_y, kContentW, h);
        cairo_fill(m_cr);
        for (const Column& c : cols) {
            DrawText(m_cr, x + 3, m_y + 3, c.title, kHeadCell, c.width - 6, c.align);
            x += c.width;
        }
        m_y += h;
    }

    // One row; the header again on top of every new page (`header`, when the row's cells span
    // the header's columns otherwise). `cellDraw` may draw more in a cell.
    void TableRow(const std::vector<Column>& cols, const std::vector<std::string>& cells,
                  const TextStyle* styles, bool shaded,
                  const std::function<void(size_t, double, double, double, double)>& cellDraw = {},
                  const std::vector<Column>* header = nullptr) {
        // Fixed, whatever the cells hold: a text that wraps to a second line would run into the
        // row below.
        constexpr double kRowH = 15;
        // Need comes before anything of the row is drawn, so the shading, the cells and what
        // cellDraw adds land on the same page.
        if (Need(kRowH)) TableHeader(header ? *header : cols);
        if (shaded) {
            cairo_set_source_rgb(m_cr, 0.96, 0.97, 0.99);
            cairo_rectangle(m_cr, kMargin, m_y, kContentW, kRowH);
            cairo_fill(m_cr);
        }
        double x = kMargin;
        // Stops at the shorter of the two lists. `styles`, when given, needs an entry for each
        // column drawn; without it the cells use kCell.
        for (size_t i = 0; i < cols.size() && i < cells.size(); ++i) {
            // Before the text, so that the figures stay on top of what cellDraw paints.
            if (cellDraw) cellDraw(i, x, m_y, cols[i].width, kRowH);
            DrawText(m_cr, x + 3, m_y + 2.5, cells[i], styles ? styles[i] : kCell, cols[i].width - 6,
                     cols[i].align);
            x += cols[i].width;
        }
        m_y += kRowH;
    }

private:
    // Text in the writer goes through the document's kept layouts: one per font, not one per text.
    void MeasureText(cairo_t*, const std::string& text, const TextStyle& style, double width, double& outW,
                     double& outH) {
        m_text.Measure(text, style, width, outW, outH);
    }
    // These two hide the free functions of the same name inside the class. The context argument is
    // ignored, because the layouts were made for m_cr.
    double DrawText(cairo_t*, double x, double y, const std::string& text, const TextStyle& style,
                    double width = 0, Align align = Align::Left) {
        return m_text.Draw(x, y, text, style, width, align);
    }

    void Footer(int number) {
        char page[64];
        // m_page starts at 1 and grows with each NextPage, so it is the full count only when the
        // content is done; a footer drawn earlier would show too small a total.
        std::snprintf(page, sizeof page, "Strona %d z %d", number, m_page);
        cairo_set_source_rgb(m_cr, 0.75, 0.75, 0.75);
        cairo_set_line_width(m_cr, 0.5);
        cairo_move_to(m_cr, kMargin, kPageH - kBottom + 14);
        cairo_line_to(m_cr, kMargin + kContentW, kPageH - kBottom + 14);
        cairo_stroke(m_cr);
        // The name gets three quarters of the width and the page number is set against the right
        // margin on the same line, so a long name wraps before it reaches the number.
        DrawText(m_cr, kMargin, kPageH - kBottom + 18, m_footer, kSmall, kContentW * 0.75);
        DrawText(m_cr, kMargin, kPageH - kBottom + 18, page, kSmall, kContentW, Align::Right);
    }

    cairo_t* m_cr;
    TextLayouts m_text;
    std::string m_footer;
    std::vector<cairo_pattern_t*> m_done; // the pages before the current one
    int m_page = 1;
    double m_y;
};

// The period in words. With both ends given, these are enough; with an end open, the span of the
// sessions found is added. The span is read from the first and the last row, so the sessions have
// to come in order of time, oldest first.
std::string PeriodText(const ReportPeriod& period, const std::vector<SessionRow>& sessions) {
    auto span = [&]() -> std::string {
        if (sessions.empty()) return "brak sesji";
        return PolishDate(sessions.front().endTime) + " – " + PolishDate(sessions.back().endTime);
    };
    if (period.from && period.to) return PolishDate(*period.from) + " – " + PolishDate(*period.to);
    if (period.from) return "od " + PolishDate(*period.from) + " (sesje: " + span() + ")";
    if (period.to) return "do " + PolishDate(*period.to) + " (sesje: " + span() + ")";
    return "cała historia (sesje: " + span() + ")";
}

// The tasks of a session, as the appendix and the screen list them: Nr, Zadanie, Odpowiedź,
// Wynik, Reakcja, Pomoc.
std::vector<Column> TaskColumns() {
    // Six columns, to be kept in step with the cells TaskCells gives for a task. The first five
    // take 432 points and the last one the rest, 67.28.
    return {{"Nr", 22, Align::Right},          {"Zadanie", 180, Align::Left},
            {"Odpowiedź", 80, Align::Left},    {"Wynik", 100, Align::Left},
            {"Reakcja [s]", 50, Align::Right}, {"Pomoc", kContentW - 432, Align::Left}};
}

// What the items of the period show: every item practised, the learned, the hardest, and the
// last sessions' tasks as an appendix.
void RenderItems(PageWriter& page, const std::vector<TaskRow>& tasks,
                 const std::vector<SessionRow>& sessions) {
    const TextStyle cell{8.5, false, 0, 0, 0, true};
    // The learned and the hardest are held as indexes into view.items, so that list must keep its
    // order while the sections below are written.
    const ItemView view = CollectItems(tasks);
    page.Heading("Ćwiczone zadania");
    // Leaves the whole part early: without items there is no list of the learned or the hardest
    // either, and no appendix page.
    if (view.items.empty()) {
        page.Paragraph("W tym okresie nie zapisano żadnego zadania.");
        return;
    }
    page.Paragraph("Każde zadanie (powiedzenie, porównanie, przysłowie, zdanie) z liczbą prób we wszystkich "
                   "sesjach, także samodzielnych. Ostatnie próby: " +
                       OutcomeLegend() + ".",
                   kSmall);
    page.Advance(4);
    const std::vector<Column> cols = {{"Zadanie", 210, Align::Left},
                                      {"Próby", 36, Align::Right},
                                      {"Dobrze", 38, Align::Right},
                                      {"Błędne", 38, Align::Right},
                                      {"Przekr. czasu", 54, Align::Right},
                                      {"Śr. reakcja [s]", 60, Align::Right},
                                      {"Ostatnie próby", kContentW - 436, Align::Left}};
    std::vector<TextStyle> styles(cols.size(), cell);
    page.TableHeader(cols);
    bool shade = false;
    for (const ItemStats& item : view.items) {
        // An item without a reaction time shows a dash, which keeps it apart from a mean of zero
        // seconds.
        page.TableRow(cols,
                      {item.textForm, std::to_string(item.attempts), std::to_string(item.right),
                       std::to_string(item.wrong), std::to_string(item.timeOuts),
                       item.reactions ? Decimal(item.MeanReaction(), 1) : "–", LastFiveSigns(item)},
                      styles.data(), shade);
        shade = !shade;
    }

    page.Heading("Opanowane");
    page.Paragraph("Zadania, których trzy ostatnie odpowiedzi ocenione przez terapeutę (sesje nadzorowane) "
                   "były poprawne, bez podpowiedzi i bez powtórzenia prezentacji.",
                   kSmall);
    page.Advance(2);
    if (view.learned.empty()) page.Paragraph("Żadne zadanie nie jest jeszcze opanowane.");
    for (size_t i : view.learned)
        page.Paragraph("• " + view.items[i].textForm, kBody, 6);

    page.Heading("Najtrudniejsze");
    page.Paragraph("Zadania z najmniejszym udziałem poprawnych odpowiedzi ocenionych przez terapeutę (co "
                   "najmniej trzy ocenione próby), najwyżej piętnaście.",
                   kSmall);
    page.Advance(2);
    if (view.hardest.empty()) {
        page.Paragraph("Żadne zadanie nie ma jeszcze trzech ocenionych prób.");
    } else {
        const std::vector<Column> hard = {{"Zadanie", 300, Align::Left},
                                          {"Ocenione próby", 70, Align::Right},
                                          {"Poprawne", 60, Align::Right},
                                          {"% popr.", kContentW - 430, Align::Right}};
        std::vector<TextStyle> hardStyles(hard.size(), cell);
        page.TableHeader(hard);
        shade = false;
        // judgedRight and the share refer to the judged attempts only, so these figures may be
        // lower than the attempts and right answers in the table above.
        for (size_t i : view.hardest) {
            const ItemStats& item = view.items[i];
            page.TableRow(hard,
                          {item.textForm, std::to_string(item.judged), std::to_string(item.judgedRight),
                           Decimal(100.0 * item.RightShare(), 0) + "%"},
                          hardStyles.data(), shade);
            shade = !shade;
        }
    }

    // The appendix: the tasks of the last sessions, those without a session record among them.
    constexpr size_t kAppendixSessions = 5;
    // Pointers into `tasks`, which stays unchanged as long as they are used.
    std::vector<std::vector<const TaskRow*>> runs;
    // A new group starts where `run` differs from that of the task before, so the tasks of a run
    // have to stand together: runs 7, 7, 8 give two groups. Grouping by run and not by session
    // also works for tasks whose session left no record. No group is ever empty, so front() can be
    // read.
    for (const TaskRow& t : tasks) {
        if (runs.empty() || runs.back().front()->run != t.run) runs.emplace_back();
        runs.back().push_back(&t);
    }
    // The oldest go, the last five stay: of 8 runs the first 3 are erased. The size check keeps
    // the iterator from going before the beginning when there are fewer.
    if (runs.size() > kAppendixSessions) runs.erase(runs.begin(), runs.end() - kAppendixSessions);
    page.NextPage();
    page.Heading("Załącznik: zadania ostatnich sesji");
    // The second and third form are the same on purpose: the phrase is in the genitive, where
    // Polish has only a singular and a plural.
    page.Paragraph("Zadania " +
                       Counted(static_cast<long long>(runs.size()), "ostatniej sesji", "ostatnich sesji",
                               "ostatnich sesji") +
                       " w kolejności, w jakiej padły. Zadanie zgłoszone drugi raz (przy przerwaniu "
                       "lub na końcu czasu treningu) jest oznaczone jako powtórne.",
                   kSmall);
    const std::vector<Column> taskCols = TaskColumns();
    std::vector<TextStyle> taskStyles(taskCols.size(), cell);
    for (const auto& run : runs) {
        const TaskRow& first = *run.front();
        const auto session = std::find_if(sessions.begin(), sessions.end(),
                                          [&first](const SessionRow& s) { return s.id == first.sessionId; });
        // Date, time, mode and material come from the first task and not from the session, because
        // the session may have no record.
        std::string title = PolishDate(first.time) + ", " + PolishTime(first.time) + " – " +
                            WorkModeName(first.mode) + ", " + MaterialName(first.group);
        title += session != sessions.end()
                     ? ", " + Counted(session->total, "zadanie", "zadania", "zadań") + " w wyniku sesji"
                     : " (" + std::string(kNoSessionRecord) + ")";
        // Keeps the title together with the head of its table.
        page.Need(50);
        page.Advance(6);
        page.Paragraph(title, {kBody.size, true});
        page.TableHeader(taskCols);
        shade = false;
        for (const TaskRow* t : run) {
            page.TableRow(taskCols, TaskCells(*t), taskStyles.data(), shade, {}, &taskCols);
            shade = !shade;
        }
    }
}

// Writes the sections in the order in which they appear. `cr` must be the context the page writer
// was made with: the title, the chart and the bars are drawn on it directly and land on the
// writer's current page. `sessions` are those of the period, oldest first.
void Render(cairo_t* cr, PageWriter& page, const PatientStore& store, const Patient& patient,
            const ReportPeriod& period, const std::vector<SessionRow>& sessions, double now) {
    // The same end as in WriteReport, the midnight after the last day, so tasks and sessions cover
    // the same days.
    const std::vector<TaskRow> tasks = store.Tasks(
        patient.id, period.from, period.to ? std::optional<double>(*period.to + 1) : std::nullopt);
    // Title block.
    page.Advance(DrawText(cr, kMargin, page.Y(), "Raport postępów", {20, true, 0.10, 0.22, 0.45}, kContentW));
    page.Advance(DrawText(cr, kMargin, page.Y() + 2,
                          "Ćwiczenie ekspresji: uzupełnianie powiedzeń, porównań i przysłów",
                          {10, false, 0.3, 0.3, 0.3}, kContentW) +
                 12);
    page.Field("Pacjent:", patient.name + (patient.archived ? " (w archiwum)" : ""));
    if (!patient.note.empty()) page.Field("Uwagi:", patient.note);
    page.Field("Okres:", PeriodText(period, sessions));
    page.Field("Sporządzono:", PolishDate(now) + ", " + PolishTime(now));

    // Summary: the minutes of every session; the averages of the supervised judged ones only.
    double minutes = 0, scoreSum = 0;
    int correct = 0, incorrect = 0, timeouts = 0, scored = 0, independent = 0, notJudged = 0;
    std::vector<SessionRow> judged;
    for (const SessionRow& s : sessions) {
        minutes += SessionMinutes(s);
        // Each session ends up in exactly one of the three counts: of 10 with 2 broken off before
        // a judgement and 3 independent, 5 are scored. Its minutes are added before this point, so
        // they count in any case. `judged` takes in the independent ones too, because the level
        // line below speaks of both.
        if (!IsJudged(s)) {
            ++notJudged;
            continue;
        }
        judged.push_back(s);
        if (IsIndependent(s)) {
            ++independent;
            continue;
        }
        ++scored;
        // A score that is not a number adds 0 but still counts as a session in the mean; adding it
        // as it is would spoil the sum for all the others.
        scoreSum += std::isfinite(s.score) ? s.score : 0;
        correct += s.correct;
        incorrect += s.incorrect;
        timeouts += s.timeExp;
    }
    page.Heading("Podsumowanie");
    if (sessions.empty()) {
        page.Paragraph("W tym okresie nie zapisano żadnej sesji.");
    } else {
        const int n = static_cast<int>(sessions.size());
        page.Paragraph(std::to_string(n) + " " + SessionsWord(n) + " (nadzorowane: " +
                       std::to_string(scored) + ", samodzielne: " + std::to_string(independent) +
                       ", przerwane przed oceną: " + std::to_string(notJudged) + "), łączny czas pracy " +
                       Decimal(minutes, 0) + " min.");
        if (scored > 0) {
            // Timeouts are part of the answers, so they lower the percentage: 17 correct, 4 wrong
            // and 3 timed out make 24 answers and 71%. With no answers at all the share is given
            // as 0 and not divided.
            const int answers = correct + incorrect + timeouts;
            page.Paragraph("Sesje nadzorowane: średni wynik " + Decimal(scoreSum / scored, 1) +
                           ", odpowiedzi " + "poprawne: " + std::to_string(correct) + " z " +
                           std::to_string(answers) + " (" +
                           Decimal(answers ? 100.0 * correct / answers : 0, 0) +
                           "%), błędne: " + std::to_string(incorrect) +
                           ", przekroczenia czasu: " + std::to_string(timeouts) + ".");
        } else {
            page.Paragraph("Żadna sesja nadzorowana nie została oceniona: średniego wyniku nie ma.");
        }
        if (independent > 0)
            page.Paragraph(
                "Sesje samodzielne to ćwiczenie bez oceny terapeuty (pacjent sam ocenia "
                "odpowiedź, poziom rośnie bez względu na wynik): ich wynik nie wchodzi do średniej.",
                kSmall);
        // From the level the first judged session started on to the level the last one ended on,
        // independent sessions included. The material named is that of the last one.
        if (!judged.empty())
            page.Paragraph("Poziom trudności: " + std::to_string(judged.front().levelStart) +
                           " na początku okresu, " + std::to_string(judged.back().levelStop) + " na końcu (" +
                           MaterialName(MaterialGroup(StartSettings(judged.back()))) + ").");
    }

    // Chart.
    page.Heading("Wynik i poziom w kolejnych sesjach");
    // The three figures belong together: 200 points asked for, 190 drawn, 192 moved on. A taller
    // chart needs all of them raised, or it runs past the page or into the text below.
    page.Need(200);
    DrawProgressChart(cr, kMargin, page.Y(), kContentW, 190, sessions);
    page.Advance(192);
    page.Paragraph(
        "Wynik sesji: od -100 (żadna odpowiedź poprawna) do 100 (wszystkie poprawne); przekroczenia "
        "czasu obniżają wynik. Linia wyniku to sesje nadzorowane; sesje samodzielne mają własne znaczniki "
        "z liczbą zadań i minut; sesji przerwanych przed oceną na wykresie nie ma.",
        kSmall);

    // Practice against the plan.
    const PracticePlan current = store.PlanOn(patient.id, now);
    page.Heading("Ćwiczenie wobec planu");
    page.Paragraph("Plan (obecnie): " + Counted(current.days, "dzień", "dni", "dni") + " ćwiczeń i " +
                   Counted(current.minutes, "minuta", "minuty", "minut") +
                   " pracy w tygodniu. Minuty to czas pracy w sesjach bez przerw, mierzony przez program; "
                   "liczą się wszystkie sesje, także samodzielne i przerwane przed oceną.");
    page.Advance(4);
    // The sessions are grouped into weeks, and a lookup of the plan by date is passed along, so a
    // week can be held against the plan of its own time and not the current one. The end is cut at
    // the present: with the last day at 45030 and now at 45012.5, 45012.5 is passed on.
    const std::vector<WeekPractice> weeks = PracticeByWeek(
        sessions, [&](double date) { return store.PlanOn(patient.id, date); },
        period.to ? std::optional<double>(std::min(*period.to, now)) : std::nullopt);
    if (weeks.empty()) {
        page.Paragraph("Brak sesji w tym okresie.");
    } else {
        const std::vector<Column> cols = {{"Tydzień", 130, Align::Left},
                                          {"Sesje", 45, Align::Right},
                                          {"Dni ćwiczeń", 75, Align::Right},
                                          {"Minuty", 169, Align::Left},
                                          {"Plan", kContentW - 419, Align::Left}};
        page.TableHeader(cols);
        bool shade = false;
        int met = 0;
        for (const WeekPractice& w : weeks) {
            // The filled share of the bar, at most 1 so that it does not run out of the column: 45
            // minutes of 60 give 0.75, 90 of 60 give 1. A plan of no minutes counts as filled,
            // which also avoids a division by zero.
            const double ratio = w.plan.minutes > 0 ? std::min(1.0, w.minutes / w.plan.minutes) : 1.0;
            // A week's last day is its start plus 6. The start date is cut to its first five
            // characters to save room; the end date is printed whole. In the last cell Met() is
            // asked first, because a week that met the whole plan would otherwise be taken for a
            // partly met one.
            const std::vector<std::string> cells = {
                PolishDate(w.start).substr(0, 5) + " – " + PolishDate(w.start + 6),
                std::to_string(w.sessions), std::to_string(w.days) + " z " + std::to_string(w.plan.days),
                Decimal(w.minutes, 0) + " z " + std::to_string(w.plan.minutes),
                w.Met()                         ? "wykonany"
                : w.DaysMet() || w.MinutesMet() ? "częściowo"
                                                : "niewykonany"};
            met += w.Met() ? 1 : 0;
            // Five styles for five columns. The last one follows the same order of questions as
            // the word in the last cell, so word and colour agree: green when met, amber when
            // partly, red when not.
            const TextStyle styles[] = {kCell, kCell, kCell, kCell,
                                        w.Met() ? TextStyle{8.5, true, 0.10, 0.50, 0.15}
                                        : w.DaysMet() || w.MinutesMet()
                                            ? TextStyle{8.5, true, 0.70, 0.45, 0.00}
                                            : TextStyle{8.5, true, 0.75, 0.15, 0.10}};
            // TableRow calls this while it runs, so holding `w` and `ratio` by reference is fine.
            // The position is passed in because a page break inside TableRow may have moved the
            // row.
            page.TableRow(cols, cells, styles, shade,
                          [&](size_t i, double x, double y, double width, double h) {
                              if (i != 3) return;
                              // The minutes as a bar against the plan, behind the figures.
                              const double barX = x + 62, barW = width - 68;
                              cairo_set_source_rgb(cr, 0.90, 0.90, 0.90);
                              cairo_rectangle(cr, barX, y + 4, barW, h - 8);
                              cairo_fill(cr);
                              // The colour goes by MinutesMet() and not by the length of the bar,
                              // so the rule for a met plan stays in one place.
                              if (w.MinutesMet())
                                  cairo_set_source_rgb(cr, 0.30, 0.68, 0.35);
                              else
                                  cairo_set_source_rgb(cr, 0.95, 0.62, 0.25);
                              // Painted after the grey, which it partly covers; the grey left
                              // visible is what is missing to the plan.
                              cairo_rectangle(cr, barX, y + 4, barW * ratio, h - 8);
                              cairo_fill(cr);
                          });
            shade = !shade;
        }
        page.Advance(4);
        page.Paragraph("Tygodnie z wykonanym planem: " + std::to_string(met) + " z " +
                       std::to_string(weeks.size()) +
                       ". Plan jest wykonany, gdy pacjent ćwiczył przez zaplanowaną liczbę dni i minut; "
                       "częściowo, gdy osiągnął tylko jedno z nich.");
    }

    // Sessions.
    page.Heading("Sesje");
    if (sessions.empty()) {
        page.Paragraph("Brak sesji w tym okresie.");
    } else {
        const std::vector<Column> cols = {
            {"Data", 50, Align::Left},     {"Godz.", 28, Align::Left},
            {"Materiał", 58, Align::Left}, {"Tryb pracy", 62, Align::Left},
            {"Poziom", 36, Align::Center}, {"Popr.", 30, Align::Right},
            {"Błędne", 34, Align::Right},  {"Przekr. czasu", 54, Align::Right},
            {"Wynik", 32, Align::Right},   {"% popr.", 34, Align::Right},
            {"Minuty", 32, Align::Right},  {"Przerwana", kContentW - 450, Align::Center}};
        // A session without a judgement: its counters' columns hold what it was instead.
        std::vector<Column> unjudged(cols.begin(), cols.begin() + 5);
        // The five columns from "Popr." to "% popr." become one of 184 points, the sum of their
        // widths. With any other width the minutes and the last column would no longer stand under
        // their titles.
        double spanned = 0;
        for (size_t i = 5; i < 10; ++i)
            spanned += cols[i].width;
        unjudged.push_back({"", spanned, Align::Center});
        unjudged.insert(unjudged.end(), cols.begin() + 10, cols.end());
        const TextStyle italic{8.5, false, 0.45, 0.30, 0.05};
        std::vector<TextStyle> unjudgedStyles(unjudged.size(), kCell);
        // Index 5 is the merged column, right after the five taken over unchanged. Moving or
        // adding a column before the counters changes this index and the bounds 5 and 10 above.
        unjudgedStyles[5] = italic;
        page.TableHeader(cols);
        bool shade = false;
        for (const SessionRow& s : sessions) {
            // One number when the level did not change, otherwise the way it went, such as 3 → 5.
            const std::string level = s.levelStart == s.levelStop ? std::to_string(s.levelStart)
                                                                  : std::to_string(s.levelStart) + " → " +
                                                                        std::to_string(s.levelStop);
            std::vector<std::string> cells = {PolishDate(s.endTime), PolishTime(s.endTime),
                                              MaterialName(MaterialGroup(StartSettings(s))),
                                              WorkModeName(s.workMode), level};
            // The number of cells has to fit the columns chosen at the end of the loop: 5 + 5 + 2
            // = 12 for a judged session, 5 + 1 + 2 = 8 for one without a judgement, where a single
            // word stands in place of the counters.
            if (IsJudged(s)) {
                for (const std::string& c :
                     {std::to_string(s.correct), std::to_string(s.incorrect), std::to_string(s.timeExp),
                      Decimal(s.score, 1), Decimal(CorrectPercent(s), 0) + "%"})
                    cells.push_back(c);
            } else {
                cells.push_back(kNotJudged);
            }
            cells.push_back(Decimal(SessionMinutes(s), 1));
            cells.push_back(s.interrupted ? "tak" : "nie");
            // The second call also passes the full columns, so that after a page break the usual
            // header appears and not the one with the merged, untitled column.
            if (IsJudged(s))
                page.TableRow(cols, cells, nullptr, shade);
            else
                page.TableRow(unjudged, cells, unjudgedStyles.data(), shade, {}, &cols);
            shade = !shade;
        }
        page.Advance(4);
        page.Paragraph("Wynik: od -100 do 100. % popr.: udział odpowiedzi poprawnych we wszystkich "
                       "odpowiedziach sesji. Minuty: czas pracy zmierzony przez program, bez przerw.",
                       kSmall);
    }

    // Settings used.
    page.Heading("Ustawienia ćwiczenia");
    page.Paragraph("Ustawienia, z którymi sesje się zaczynały (poziom zmienia się w trakcie ćwiczenia).",
                   kSmall);
    page.Advance(4);
    // Sessions are gathered into runs, each with its dates, its number of sessions and its
    // settings as lines, so settings that stay the same need not be listed for each session.
    const std::vector<SettingsRun> runs = SettingsRuns(sessions);
    if (runs.empty()) page.Paragraph("Brak sesji w tym okresie.");
    for (const SettingsRun& run : runs) {
        // Compares the printed dates and not the numbers, because two times on one day differ:
        // 45000.4 and 45000.8 are the same date and are shown once.
        const std::string when = PolishDate(run.from) == PolishDate(run.to)
                                     ? PolishDate(run.from)
                                     : PolishDate(run.from) + " – " + PolishDate(run.to);
        // Keeps the bold line with the dates on the same page as the first of its settings.
        page.Need(60);
        page.Paragraph(when + " (" + std::to_string(run.sessions) + " " + SessionsWord(run.sessions) + "):",
                       {kBody.size, true});
        for (const std::string& line : run.lines)
            page.Paragraph(line, kBody, 14);
        page.Advance(6);
    }
    RenderItems(page, tasks, sessions);
    // Nothing may be drawn after this: the pages are now on the document itself, and further
    // content would land on top of the last one.
    page.Finish();
}

} // namespace

// Creates the PDF under `file`, which WriteReport has already made with private access, and has
// Render fill it. Throws StoreError when Cairo reports a failure; the caller then removes the
// file.
void WritePdfReport(const PatientStore& store, const Patient& patient, const ReportPeriod& period,
                    const std::vector<SessionRow>& sessions, const std::string& file, double now) {
    const std::string footer = "Ostrelka – raport postępów: " + patient.name;
    // Cairo returns no null pointer on failure but a surface in an error state, on which further
    // calls do nothing. That is why the result is not checked here but once at the end.
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), kPageW, kPageH);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   ("Raport postępów: " + patient.name).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ostrelka-host");
    cairo_t* cr = cairo_create(surface);
    {
        // The inner block ends the writer's life before cairo_destroy, so its page patterns and
        // text layouts are released while the context still exists.
        PageWriter page(cr, footer);
        Render(cr, page, store, patient, period, sessions, now);
    }
    cairo_destroy(cr);
    // Finishing writes out the last page and the rest of the file, so the status has to be read
    // after it to include errors from that writing, and before the surface is destroyed, while the
    // pointer can still be used.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw StoreError("cannot write the report " + file + ": " + cairo_status_to_string(status));
}

} // namespace host::store
