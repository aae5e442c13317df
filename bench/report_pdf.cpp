// The PDF report of a year of practice (seven pages) and of its last six weeks (two pages),
// beside its peer: plain Cairo and Pango writing the same texts, tables and chart lines in one
// pass with one reused text layout. QUIMBEL_BENCH_PDF_DIR=DIR keeps one report of each there.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <pango/pangocairo.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/store/Dates.h"
#include "host/store/History.h"
#include "host/store/PanelSettings.h"
#include "host/store/PatientStore.h"
#include "host/store/Report.h"

namespace {

namespace fs = std::filesystem;
using namespace host::store;

// Measures how long the same practice history takes to become a PDF by two routes. Each run builds
// a Year: a temporary folder holding a store with one patient and 208 made-up sessions, from which
// Period and Sessions pick the rows to report. Ours hands them to WritePdfReport; Peer hands them
// to WritePlain, which draws through PlainPdf. There the public y is the shared cursor: Text only
// returns a height, while Paragraph, Table and Need move y down or on to a new page. Peer needs
// one pass before timing to learn the page count its footers print.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "bench-pdf-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Builds row i by arithmetic alone, so every run gets the same data. Sessions end 1.75 days apart,
// four in seven days; i = 5 gives 7 correct, 1 incorrect, 1 timeExp and a score of 10 * 6 - 5 =
// 55.
SessionRow Session(int i) {
    SessionRow r;
    r.endTime = 46300 + i * 1.75 + 0.4;
    r.workTime = (15.0 + i % 11) / 1440;
    r.levelStart = 1 + i / 40;
    // Taken from i + 1, so every fortieth session ends a level higher than it began: i = 39 goes
    // from 1 to 2.
    r.levelStop = 1 + (i + 1) / 40;
    r.correct = 6 + i % 4;
    r.incorrect = 3 - i % 3;
    r.timeExp = i % 2;
    r.total = r.correct + r.incorrect + r.timeExp;
    r.score = 10.0 * (r.correct - r.incorrect) - 5.0 * r.timeExp;
    r.interrupted = i % 17 == 0;
    // The material changes now and then, so the settings part has several runs.
    const char* boxes[] = {"CkPoziom", "CkPorownania", "CkPowiedzenia", "CkPrzyslowia"};
    // Exactly one box is 1, for 52 sessions at a time: i = 60 gives 60 / 52 % 4 = 1, so
    // CkPorownania is set. The level added below changes every 40 sessions instead.
    for (int b = 0; b < 4; ++b)
        r.props += std::string("Quimbel") + boxes[b] + "=" + (b == i / 52 % 4 ? "1" : "0") + "; ";
    r.props += "QuimbelEPoziom=" + std::to_string(r.levelStart);
    return r;
}

// A year of practice: about four sessions a week.
struct Year {
    // The order of these members matters: store opens inside folder, and patient is added to
    // store. Destruction runs backwards, so the store is gone before its folder is removed.
    Folder folder;
    std::unique_ptr<PatientStore> store = PatientStore::OpenFolder(folder.path.string());
    Patient patient = store->AddPatient("Zofia Nowak", "Afazja po udarze; ćwiczy w domu z córką.", 46300);
    double now = 46300 + 209 * 1.75;
    Year() {
        for (int i = 0; i < 208; ++i)
            store->AddSession(patient.id, Session(i), {});
    }
    // The whole year, or its last six weeks.
    ReportPeriod Period(bool year) const {
        ReportPeriod period;
        // Here floor(46665.75) - 42 = 46623, which leaves sessions 185 to 207, 23 rows. When from
        // is unset, Sessions applies no lower bound.
        if (!year) period.from = std::floor(now) - 42;
        return period;
    }
    std::vector<SessionRow> Sessions(const ReportPeriod& period) const {
        std::vector<SessionRow> out;
        for (SessionRow& s : store->Sessions(patient.id))
            if (!period.from || s.endTime >= *period.from) out.push_back(std::move(s));
        return out;
    }
};

const char* SizeName(bool year) {
    return year ? "year" : "sixWeeks";
}

// Does nothing unless the variable names a folder, which must exist, since copy_file creates none.
// Callers run it after their timed loop, while Year still holds the temporary folder.
void Keep(const std::string& written, const char* who, bool year) {
    const char* dir = std::getenv("QUIMBEL_BENCH_PDF_DIR");
    if (dir == nullptr || dir[0] == '\0') return;
    fs::copy_file(written, fs::path(dir) / (std::string(who) + "-" + SizeName(year) + ".pdf"),
                  fs::copy_options::overwrite_existing);
}

// The data is built and selected before the loop, so only WritePdfReport is timed. The benchmark
// library may call this several times to settle its iteration count, each time with a fresh Year.
void Ours(benchmark::State& state, bool year) {
    Year y;
    const ReportPeriod period = y.Period(year);
    const std::vector<SessionRow> sessions = y.Sessions(period);
    const std::string file = (y.folder.path / "ours.pdf").string();
    for (auto _ : state)
        WritePdfReport(*y.store, y.patient, period, sessions, file, y.now);
    Keep(file, "ours", year);
}

// Plain Cairo: one PDF surface, one layout whose font, width and text change per text.
class PlainPdf {
public:
    explicit PlainPdf(const std::string& file) : m_surface(cairo_pdf_surface_create(file.c_str(), kW, kH)) {
        m_cr = cairo_create(m_surface);
        m_layout = pango_cairo_create_layout(m_cr);
        m_font = pango_font_description_from_string("Liberation Sans");
    }
    ~PlainPdf() {
        pango_font_description_free(m_font);
        g_object_unref(m_layout);
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    static constexpr double kW = 595.28, kH = 841.89, kLeft = 48, kWidth = kW - 96;

    // Draws the text with its layout's top left corner at x, y and returns the height in points,
    // wrapped lines included, so that callers can move on by it. Font, width, alignment and colour
    // are set on every call, because the layout and the context keep what the previous Text or
    // Rect left.
    double Text(double x, double y, const std::string& text, double size, bool bold = false, double width = 0,
                PangoAlignment align = PANGO_ALIGN_LEFT) {
        pango_font_description_set_weight(m_font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(m_font, size * PANGO_SCALE);
        pango_layout_set_font_description(m_layout, m_font);
        pango_layout_set_width(m_layout, width > 0 ? int(width * PANGO_SCALE) : -1);
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(m_layout, align);
        pango_layout_set_text(m_layout, text.data(), int(text.size()));
        int w = 0, h = 0;
        pango_layout_get_size(m_layout, &w, &h);
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        cairo_move_to(m_cr, x, y);
        pango_cairo_show_layout(m_cr, m_layout);
        return double(h) / PANGO_SCALE;
    }
    void Rect(double x, double y, double w, double h, double grey) {
        cairo_set_source_rgb(m_cr, grey, grey, grey);
        cairo_rectangle(m_cr, x, y, w, h);
        cairo_fill(m_cr);
    }
    // A new page when fewer than `height` points are left; the footer counts pages known beforehand.
    bool Need(double height) {
        // Content ends at 841.89 - 56 = 785.89: a 15-point row at y = 770 fits, one at 771 goes to
        // the next page. The footer must be drawn before cairo_show_page, which ends the full
        // page.
        if (y + height <= kH - 56) return false;
        Footer();
        cairo_show_page(m_cr);
        ++m_page;
        y = 56;
        return true;
    }
    void Finish(int pages) {
        m_pages = pages;
        // Need draws footers only for the pages it closes, so the last page gets its own here.
        // Nothing can be drawn once the surface is finished.
        Footer();
        cairo_surface_finish(m_surface);
    }
    void SetPages(int pages) { m_pages = pages; }
    int Page() const { return m_page; }
    cairo_t* Cr() const { return m_cr; }
    double y = 56;

private:
    // Both parts sit at a fixed height below the content and leave y alone, so the page total
    // cannot change where pages break.
    void Footer() {
        Text(kLeft, kH - 38, "Ostrelka – raport postępów: Zofia Nowak", 8, false, kWidth * 0.75);
        Text(kLeft, kH - 38, "Strona " + std::to_string(m_page) + " z " + std::to_string(m_pages), 8, false,
             kWidth, PANGO_ALIGN_RIGHT);
    }
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    PangoLayout* m_layout;
    PangoFontDescription* m_font;
    int m_page = 1, m_pages = 1;
};

// widths needs an entry for each title and each cell. Backgrounds are drawn before the text that
// lies on them, and the text is inset 3 points on both sides.
void Table(PlainPdf& pdf, const std::vector<double>& widths, const std::vector<std::string>& titles,
           const std::vector<std::vector<std::string>>& rows) {
    auto header = [&] {
        pdf.Rect(PlainPdf::kLeft, pdf.y, PlainPdf::kWidth, 17, 0.9);
        double x = PlainPdf::kLeft;
        for (size_t i = 0; i < titles.size(); ++i) {
            pdf.Text(x + 3, pdf.y + 3, titles[i], 8, true, widths[i] - 6);
            x += widths[i];
        }
        pdf.y += 17;
    };
    header();
    bool shade = false;
    for (const std::vector<std::string>& row : rows) {
        // Need tells whether it broke the page; the header is then repeated at the top, while
        // shade carries on across the break.
        if (pdf.Need(15)) header();
        if (shade) pdf.Rect(PlainPdf::kLeft, pdf.y, PlainPdf::kWidth, 15, 0.97);
        double x = PlainPdf::kLeft;
        for (size_t i = 0; i < row.size(); ++i) {
            pdf.Text(x + 3, pdf.y + 2.5, row[i], 8.5, false, widths[i] - 6);
            x += widths[i];
        }
        pdf.y += 15;
        shade = !shade;
    }
}

void Paragraph(PlainPdf& pdf, const std::string& text, double size = 9.5, bool bold = false) {
    pdf.Need(14);
    pdf.y += pdf.Text(PlainPdf::kLeft, pdf.y, text, size, bold, PlainPdf::kWidth);
}

// The report's texts and shapes, as the peer writes them; returns the pages written.
int WritePlain(const std::string& file, const Year& y, const ReportPeriod& period,
               const std::vector<SessionRow>& sessions, int pages) {
    PlainPdf pdf(file);
    pdf.SetPages(pages);
    pdf.y += pdf.Text(PlainPdf::kLeft, pdf.y, "Raport postępów", 20, true, PlainPdf::kWidth);
    Paragraph(pdf, "Ćwiczenie ekspresji: uzupełnianie powiedzeń, porównań i przysłów", 10);
    for (const char* label : {"Pacjent:", "Uwagi:", "Okres:", "Sporządzono:"}) {
        pdf.Text(PlainPdf::kLeft, pdf.y, label, 9.5, true);
        pdf.y += pdf.Text(PlainPdf::kLeft + 90, pdf.y, y.patient.name + ", " + PolishDate(y.now), 9.5, false,
                          PlainPdf::kWidth - 90);
    }
    Paragraph(pdf, "Podsumowanie", 12.5, true);
    for (int i = 0; i < 3; ++i)
        Paragraph(pdf, "Odpowiedzi poprawne: 1234, błędne: 456, przekroczenia czasu: 78.");
    // The chart: frames, grid lines with their labels, a level step line and a score line.
    Paragraph(pdf, "Wynik i poziom w kolejnych sesjach", 12.5, true);
    // Reserves room for the whole chart so that it is not split. top is read only afterwards,
    // because Need may have moved y to a new page.
    pdf.Need(200);
    cairo_t* cr = pdf.Cr();
    const double top = pdf.y, n = double(std::max<size_t>(1, sessions.size()));
    cairo_set_line_width(cr, 0.5);
    for (int s = 0; s < 9; ++s) {
        cairo_move_to(cr, 78, top + 12 + s * 18);
        cairo_line_to(cr, 543, top + 12 + s * 18);
        cairo_stroke(cr);
        pdf.Text(56, top + 8 + s * 18, std::to_string(s * 25 - 100), 7.5);
    }
    // The step rounds up, so at most ten dates appear: 208 sessions give (208 + 9) / 10 = 21, with
    // labels at 0, 21 and so on to 189.
    for (size_t i = 0; i < sessions.size(); i += std::max<size_t>(1, (sessions.size() + 9) / 10))
        pdf.Text(78 + double(i) * 465 / n, top + 170, PolishDate(sessions[i].endTime).substr(0, 5), 7.5);
    for (size_t i = 0; i < sessions.size(); ++i) {
        // Each session has a slot 465 / n points wide and is plotted in its middle: the first of
        // 208 lies at 78 + 0.5 * 465 / 208, about 79.1.
        const double x = 78 + (double(i) + 0.5) * 465 / n;
        cairo_line_to(cr, x, top + 100 - sessions[i].score / 2);
    }
    cairo_stroke(cr);
    for (size_t i = 0; i < sessions.size(); ++i)
        cairo_line_to(cr, 78 + (double(i) + 0.5) * 465 / n, top + 160 - sessions[i].levelStop * 4);
    cairo_stroke(cr);
    // The chart was placed from top and left y unchanged, so the cursor is moved past it by hand,
    // within the 200 points reserved.
    pdf.y += 192;
    Paragraph(pdf, "Wynik sesji: od -100 (żadna odpowiedź poprawna) do 100 (wszystkie poprawne).", 8);

    Paragraph(pdf, "Ćwiczenie wobec planu", 12.5, true);
    std::vector<std::vector<std::string>> weekRows;
    // This grouping, like ParseProperties and SettingsRuns further down, runs inside the timed
    // call, so the peer's time covers preparing its rows as well as drawing them.
    const auto weeks =
        PracticeByWeek(sessions, [&](double date) { return y.store->PlanOn(y.patient.id, date); });
    for (const WeekPractice& w : weeks) {
        weekRows.push_back({PolishDate(w.start).substr(0, 5) + " – " + PolishDate(w.start + 6),
                            std::to_string(w.sessions),
                            std::to_string(w.days) + " z " + std::to_string(w.plan.days),
                            std::to_string(int(w.minutes)) + " z " + std::to_string(w.plan.minutes),
                            w.Met() ? "wykonany" : "częściowo"});
    }
    // The four fixed widths add up to 419 and the last column takes the remaining 80.28, so the
    // table fills kWidth. The sessions table below does the same with 436.
    Table(pdf, {130, 45, 75, 169, PlainPdf::kWidth - 419},
          {"Tydzień", "Sesje", "Dni ćwiczeń", "Minuty", "Plan"}, weekRows);

    Paragraph(pdf, "Sesje", 12.5, true);
    std::vector<std::vector<std::string>> sessionRows;
    for (const SessionRow& s : sessions)
        sessionRows.push_back({PolishDate(s.endTime), PolishTime(s.endTime),
                               MaterialName(MaterialGroup(ParseProperties(s.props))),
                               std::to_string(s.levelStop), std::to_string(s.correct),
                               std::to_string(s.incorrect), std::to_string(s.timeExp),
                               std::to_string(int(s.score)), std::to_string(int(WorkMinutes(s))),
                               s.interrupted ? "tak" : "nie"});
    Table(pdf, {56, 32, 76, 44, 48, 40, 60, 40, 40, PlainPdf::kWidth - 436},
          {"Data", "Godz.", "Materiał", "Poziom", "Poprawne", "Błędne", "Przekr. czasu", "Wynik", "Minuty",
           "Przerwana"},
          sessionRows);

    Paragraph(pdf, "Ustawienia ćwiczenia", 12.5, true);
    for (const SettingsRun& run : SettingsRuns(sessions)) {
        Paragraph(pdf, PolishDate(run.from) + " – " + PolishDate(run.to), 9.5, true);
        for (const std::string& line : run.lines)
            Paragraph(pdf, line);
    }
    const int written = pdf.Page();
    pdf.Finish(pages);
    (void)period;
    return written;
}

// The untimed first pass is run for its return value; its own footers show a total of 0, and the
// loop then writes the same file again with the real one.
void Peer(benchmark::State& state, bool year) {
    Year y;
    const ReportPeriod period = y.Period(year);
    const std::vector<SessionRow> sessions = y.Sessions(period);
    const std::string file = (y.folder.path / "peer.pdf").string();
    // The page count for the footers, known beforehand as a one-pass writer would have it.
    const int pages = WritePlain(file, y, period, sessions, 0);
    for (auto _ : state)
        WritePlain(file, y, period, sessions, pages);
    state.counters["pages"] = pages;
    Keep(file, "peer", year);
}

// Registers the four benchmarks while globals are initialised, before main runs; the constant only
// gives the lambda a place to run. The last argument, year, is passed on to Ours or Peer after the
// state.
const bool kRegistered = [] {
    for (const bool year : {true, false}) {
        const std::string size = SizeName(year);
        benchmark::RegisterBenchmark(("ReportPdf/ours/" + size).c_str(), Ours, year)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ReportPdf/peer/" + size).c_str(), Peer, year)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
