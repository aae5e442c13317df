// The history a therapist reads (weeks against the plan) and the reports built from it: the
// CSV parsed back, the PDF's text extracted with pdftotext.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "host/store/History.h"
#include "host/store/Report.h"
#include "tests/support/ChildProcess.h"

namespace storetest {
namespace {

using host::store::CsvForm;
using host::store::PracticePlan;
using host::store::ReportPeriod;
using host::store::StoreError;
using host::store::WeekPractice;

// Resumes each search behind the last match, so overlapping matches count once: "aa" is found
// twice in "aaaa". The text sought must not be empty, because the search would then stay at one
// position for ever.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

// Keeps the first pages of a report as PNGs among the test's artefacts, to be looked at.
void KeepPages(const fs::path& pdf, const std::string& name) {
    // Does nothing if the folder is already there, so several tests can share it.
    fs::create_directories(STORE_TEST_ARTIFACTS);
    ScratchFolder out;
    // Renders pages 1 to 3 at 80 dpi. The last argument is a prefix, to which pdftoppm adds the
    // page number and ".png". The tool's own output goes to the scratch folder, apart from the
    // pictures.
    const auto run = testsupport::RunChild({"/usr/bin/pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "3",
                                            pdf.string(), (fs::path(STORE_TEST_ARTIFACTS) / name).string()},
                                           out.Path() / "out", out.Path() / "err");
    // An expectation rather than an assertion: a failed rendering fails the test, yet the checks
    // on the report's text still run.
    EXPECT_EQ(run.exit, 0) << run.err;
}

// Feeds the fixture's sessions through PracticeByWeek and compares each week with a table. Two of
// the five weeks have sessions, the other three must still appear with zeros.
TEST(StoreHistory, WeeksRunMondayToSundayWithTheirPracticeAgainstThePlanInForce) {
    auto store = PatientStore::OpenMemory();
    const int64_t id = AddFixturePatient(*store);
    // 21 October 2026 is a Wednesday. The week from Monday the 19th is judged by the plan in force
    // at its end, so the new plan already covers its first two days.
    store->SetPlan(id, {3, 100}, At(2026, 10, 21)); // mid-week: holds for the week's end
    const auto sessions = store->Sessions(id);
    // The plan is passed in as a function of the date, so the weekly sums need only the sessions
    // and never ask the store themselves. The last argument ends the period: 3 November is a
    // Tuesday, and its week from Monday the 2nd is the fifth row.
    const auto weeks = host::store::PracticeByWeek(
        sessions, [&](double d) { return store->PlanOn(id, d); }, At(2026, 11, 3));
    ASSERT_EQ(weeks.size(), 5u) << "the empty weeks in between and up to the period's end count";
    struct Want {
        double start;
        int sessions, days;
        double minutes;
        int planDays;
        bool met;
    };
    // The first week fails on days: 3 practised against 4 planned. The third is met under the new
    // plan, with 4 days against 3 and 108.5 minutes against 100. Its five sessions on four days
    // also show that two sessions on one day count as one day.
    const Want want[] = {{At(2026, 10, 5, 0), 3, 3, 75, 4, false},
                         {At(2026, 10, 12, 0), 0, 0, 0, 4, false},
                         {At(2026, 10, 19, 0), 5, 4, 108.5, 3, true},
                         {At(2026, 10, 26, 0), 0, 0, 0, 3, false},
                         {At(2026, 11, 2, 0), 0, 0, 0, 3, false}};
    for (size_t i = 0; i < weeks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(weeks[i].start, want[i].start);
        EXPECT_EQ(weeks[i].sessions, want[i].sessions);
        EXPECT_EQ(weeks[i].days, want[i].days);
        // Times are kept as fractions of a day, so minutes come from a multiplication and a sum,
        // and the tolerance takes up the rounding.
        EXPECT_NEAR(weeks[i].minutes, want[i].minutes, 1e-6);
        EXPECT_EQ(weeks[i].plan.days, want[i].planDays);
        EXPECT_EQ(weeks[i].Met(), want[i].met);
    }
    // A silly period does not make thousands of weeks: the latest ones are kept.
    const auto capped = host::store::PracticeByWeek(
        sessions, [](double) { return PracticePlan{}; }, At(2030, 1, 1), 10);
    // From 5 October 2026 to 1 January 2030 there are 170 weeks, of which the limit lets 10
    // through.
    ASSERT_EQ(capped.size(), 10u);
    // The last week must be the same as in the call that names no limit, which proves that the cut
    // is made at the old end of the list.
    EXPECT_DOUBLE_EQ(capped.back().start, host::store::PracticeByWeek(
                                              sessions, [](double) { return PracticePlan{}; }, At(2030, 1, 1))
                                              .back()
                                              .start);
}

// Writes the CSV to disk and reads it back through a parser, so quoting, encoding and period
// limits are checked on the bytes a spreadsheet would get.
TEST(StoreReport, CsvHoldsEverySessionOfThePeriodWithEveryField) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    const int64_t id = AddFixturePatient(*store);
    const auto patient = *store->PatientById(id);
    const fs::path csv = folder.Path() / "zofia.csv";
    // The empty period is open at both ends and takes in the whole history. The form is named
    // because the values below are written with a decimal point.
    host::store::WriteReport(*store, patient, {}, csv.string(), At(2026, 11, 1), CsvForm::Rfc4180);
    const std::string bytes = FileBytes(csv);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u)
        << "spreadsheets read the Polish letters with a byte order mark";
    const auto rows = ParseCsv(bytes);
    // One header row and the fixture's eight sessions. Row n is therefore the nth session, and
    // rows[1] belongs to Sessions(id)[0].
    ASSERT_EQ(rows.size(), 9u);
    const auto& header = rows[0];
    // Finds a column by its heading, so these checks do not depend on the column order, which the
    // next test pins down.
    auto col = [&](const std::string& name) {
        auto it = std::find(header.begin(), header.end(), name);
        EXPECT_NE(it, header.end()) << name;
        return static_cast<size_t>(it - header.begin());
    };
    // Each row must be as wide as the header before columns are used as indexes into it. A
    // separator left unquoted inside a field would show up here as an extra cell.
    for (const auto& row : rows)
        ASSERT_EQ(row.size(), header.size());
    const auto& first = rows[1];
    EXPECT_EQ(first[col("Data")], "2026-10-05");
    EXPECT_EQ(first[col("Godzina")], "09:30:00");
    EXPECT_EQ(first[col("Materiał")], "Powiedzenia");
    EXPECT_EQ(first[col("Poziom na początku")], "2");
    EXPECT_EQ(first[col("Poprawne")], "6");
    EXPECT_EQ(first[col("Błędne")], "3");
    EXPECT_EQ(first[col("Przekroczenia czasu")], "1");
    // The total is the sum of the three outcomes above: 6 correct, 3 wrong and 1 timed out.
    EXPECT_EQ(first[col("Razem")], "10");
    EXPECT_EQ(first[col("Wynik")], "18.52"); // (0.6 - 0.5) / 1.08 * 200
    EXPECT_EQ(first[col("Minuty pracy")], "25.00");
    EXPECT_EQ(first[col("Argument 1")], "7");
    EXPECT_EQ(first[col("Argument 2")], "42");
    EXPECT_EQ(first[col("Ustawienia")], store->Sessions(id)[0].props) << "the properties text whole, quoted";
    EXPECT_EQ(rows[3][col("Poziom na końcu")], "3");
    EXPECT_EQ(rows[5][col("Minuty pracy")], "18.50");

    // Both limits are given as midnight but mean whole days. With the limits taken as plain times,
    // the period from 20 October to 20 October would be a single instant, yet it must yield that
    // day's two sessions.
    const struct {
        ReportPeriod period;
        size_t rows;
    } periods[] = {{{At(2026, 10, 19, 0), std::nullopt}, 5},
                   {{std::nullopt, At(2026, 10, 9, 0)}, 3}, // the last day is in
                   {{At(2026, 10, 20, 0), At(2026, 10, 20, 0)}, 2},
                   {{At(2027, 1, 1, 0), std::nullopt}, 0}};
    // Each round writes over the file of the round before. The expected count is one higher than
    // the sessions because the header is there even for an empty period.
    for (const auto& p : periods) {
        host::store::WriteReport(*store, patient, p.period, csv.string(), At(2026, 11, 1));
        EXPECT_EQ(ParseCsv(FileBytes(csv)).size(), p.rows + 1);
    }
    // A period that ends before it starts is refused with an error, not answered with an empty
    // table.
    EXPECT_THROW(host::store::WriteReport(*store, patient, {At(2026, 10, 20, 0), At(2026, 10, 19, 0)},
                                          csv.string(), 0),
                 StoreError);
}

// Spreadsheets may run a cell that begins with =, + or @ as a formula, so such texts must come out
// behind an apostrophe. One added session carries a text of this kind in three fields.
TEST(StoreReport, BothCsvFormsKeepTheFirstColumnsInOrderAndNoCellStartsAsAFormula) {
    auto store = PatientStore::OpenMemory();
    const int64_t id = AddFixturePatient(*store);
    // The settings text also holds quotes and a semicolon, so it has to survive quoting in the
    // form that separates cells by semicolons.
    SessionRow tricky = Row(FixtureSessions()[0], "=HYPERLINK(\"http://x\")=1; ");
    // One day after the fixture's last session, so the row sorts to the end and rows.back() finds
    // it.
    tricky.endTime = FixtureSessions().back().end + 1; // the last row
    tricky.script = "+1;2";
    tricky.startProps = "@SUM(A1)";
    // A negative number also begins with a sign that could start a formula. It must stay a bare
    // number, or the spreadsheet could not calculate with it.
    tricky.score = -33.25;
    store->AddSession(id, tricky, {});
    const auto sessions = store->Sessions(id);
    // The columns of the first version, in their order; the new ones come before the last.
    const std::vector<std::string> first = {"Data",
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
                                            "Skrypt"};
    // These follow the 23 older columns, so "Tryb pracy" has index 23 and "Ustawienia" index 27.
    // The checks below use such fixed indexes: 9 is the score, 10 the minutes of work and 22 the
    // script.
    const std::vector<std::string> added = {"Tryb pracy", "Oceniona", "Minuty zmierzone",
                                            "Ustawienia na początku", "Ustawienia"};
    // Delimiter and decimal sign belong together: with a decimal comma the cells are separated by
    // semicolons, so that numbers need no quotes.
    const struct {
        CsvForm form;
        char delimiter;
        const char* score;
    } forms[] = {{CsvForm::Rfc4180, ',', "-33.25"}, {CsvForm::Polish, ';', "-33,25"}};
    for (const auto& f : forms) {
        const std::string text = host::store::SessionsCsv(sessions, f.form);
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
        const auto rows = ParseCsv(text, f.delimiter);
        ASSERT_EQ(rows.size(), sessions.size() + 1);
        std::vector<std::string> want = first;
        want.insert(want.end(), added.begin(), added.end());
        EXPECT_EQ(rows[0], want);
        for (const auto& row : rows)
            ASSERT_EQ(row.size(), want.size());
        const auto& last = rows.back();
        EXPECT_EQ(last[9], f.score) << "numbers stay numbers, in the form's decimal sign";
        EXPECT_EQ(last[22], "'+1;2");
        EXPECT_EQ(last[26], "'@SUM(A1)");
        EXPECT_EQ(last[27], "'=HYPERLINK(\"http://x\")=1; ");
        // The fixture leaves the work mode at 0, which reads as supervised; mode 1 is the
        // independent one.
        EXPECT_EQ(last[23], "nadzorowany");
        EXPECT_EQ(rows[1][10], f.form == CsvForm::Polish ? "25,00" : "25.00");
        // Scans the header too. The minus sign is missing from the forbidden characters because
        // negative numbers may begin with it.
        for (const auto& row : rows)
            for (const std::string& cell : row)
                EXPECT_TRUE(cell.empty() || std::string("=+@").find(cell[0]) == std::string::npos) << cell;
    }
}

TEST(StoreHistory, ThePolishWordsOfTheRecordsReadAsATherapistSaysThem) {
    using host::store::Counted;
    using host::store::LastSessionLine;
    using host::store::MinutesAndSeconds;
    // Polish uses the second form after numbers ending in 2 to 4, except 12 to 14, and the third
    // form otherwise, 0 included. So 22 and 104 take "sesje" while 12 and 14 take "sesji".
    const struct {
        long long n;
        const char* want;
    } counts[] = {{1, "1 sesja"},   {2, "2 sesje"},   {4, "4 sesje"},   {5, "5 sesji"},     {12, "12 sesji"},
                  {14, "14 sesji"}, {22, "22 sesje"}, {25, "25 sesji"}, {104, "104 sesje"}, {0, "0 sesji"}};
    for (const auto& c : counts)
        EXPECT_EQ(Counted(c.n, "sesja", "sesje", "sesji"), c.want);
    EXPECT_EQ(Counted(1, "dzień", "dni", "dni"), "1 dzień");
    // The argument is in minutes, and a part that is zero is left out: 97/60 gives both parts, 12
    // has no seconds, and 0.75 is 45 seconds with no minutes.
    EXPECT_EQ(MinutesAndSeconds(97.0 / 60), "1 min 37 s");
    EXPECT_EQ(MinutesAndSeconds(12), "12 min");
    EXPECT_EQ(MinutesAndSeconds(0.75), "45 s");

    EXPECT_EQ(LastSessionLine({}), "Nie było jeszcze treningu.");
    // The host measured 26 minutes, but the line says 25: a judged session shows its own work
    // time. The score of 18.52 is rounded to 19.
    SessionRow judged = Row(FixtureSessions()[0], Props());
    judged.hostStart = judged.endTime - 26.0 / 1440;
    judged.hostEnd = judged.endTime;
    EXPECT_EQ(LastSessionLine({judged}),
              "Ostatni trening (05.10.2026, 09:30, nadzorowany): poprawne 6 z 10 (60%), wynik 19, 25 min.");
    // With no answers and no work time the session counts as broken off, and its length comes from
    // the host's clock: 97/86400 of a day is 1 min 37 s. The time shown stays 09:30 although the
    // host's start has moved, because it is the end time.
    SessionRow broken = judged;
    broken.correct = broken.incorrect = broken.timeExp = broken.total = 0;
    broken.workTime = broken.pauseTime = 0;
    broken.workMode = 1;
    broken.hostStart = broken.endTime - 97.0 / 86400;
    EXPECT_EQ(LastSessionLine({judged, broken}),
              "Ostatni trening (05.10.2026, 09:30, samodzielny): przerwana przed oceną, 1 min 37 s.");
}

// Checks the words of the PDF, not its layout. The same file is then rewritten for a shorter
// period and for one without sessions.
TEST(StoreReport, PdfInPolishWithChartPlanSessionsAndSettings) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    const int64_t id = AddFixturePatient(*store);
    // In force from Monday the 19th, so the third week is measured against 3 days and 100 minutes
    // and the two before it against 4 days and 120.
    store->SetPlan(id, {3, 100}, At(2026, 10, 19));
    const fs::path pdf = folder.Path() / "zofia.pdf";
    host::store::WriteReport(*store, *store->PatientById(id), {}, pdf.string(), At(2026, 10, 25, 18));
    KeepPages(pdf, "report-zofia");
    // A finished report must leave no partial file beside it.
    EXPECT_FALSE(fs::exists(pdf.string() + ".part"));
    const std::string text = PdfText(pdf);
    // Minutes are rounded only when printed: 75 + 108.5 = 183.5 appears as 184, and 108.5 as 109.
    // The settings are grouped into runs of sessions that share them, here four sessions up to 19
    // October and four from the 20th.
    for (const char* want :
         {"Raport postępów",
          "Zofia Nowak",
          "po udarze, afazja ruchowa",
          "Sporządzono:",
          "25.10.2026, 18:00",
          "8 sesji (nadzorowane: 8, samodzielne: 0, przerwane przed oceną: 0), łączny czas pracy 184 min.",
          "Wynik i poziom w kolejnych sesjach",
          "Ćwiczenie wobec planu",
          "Plan (obecnie): 3 dni ćwiczeń i 100 minut pracy w tygodniu",
          "05.10 – 11.10.2026",
          "12.10 – 18.10.2026",
          "19.10 – 25.10.2026",
          "3 z 4",
          "75 z 120",
          "4 z 3",
          "109 z 100",
          "Tygodnie z wykonanym planem: 1 z 3.",
          "Sesje",
          "05.10.2026",
          "09:30",
          "24.10.2026",
          "12:45",
          "Powiedzenia",
          "2 → 3",
          "18,5",
          "Ustawienia ćwiczenia",
          "05.10.2026 – 19.10.2026 (4 sesje):",
          "20.10.2026 – 24.10.2026 (4 sesje):",
          "Czas treningu: 30 min",
          "Czas treningu: 20 min",
          "Materiał: Powiedzenia, poziom 2 → 3",
          "Tryb pracy: nadzorowany",
          "Podpowiedzi: pierwsza litera",
          "Urządzenia: klawiatura, mysz",
          "Strona 1 z"}) {
        EXPECT_NE(text.find(want), std::string::npos) << "missing: " << want << "\n" << text;
    }
    // The weeks of 5 and 12 October missed their plan, the third did not.
    EXPECT_EQ(Count(text, "niewykonany"), 2u);

    // A period: the sessions outside it are gone, weeks and summary with them.
    host::store::WriteReport(*store, *store->PatientById(id), {At(2026, 10, 19, 0), At(2026, 10, 31, 0)},
                             pdf.string(), At(2026, 10, 25, 18));
    const std::string period = PdfText(pdf);
    // The heading shows the period asked for, although the last session in it is from the 24th.
    EXPECT_NE(period.find("19.10.2026 – 31.10.2026"), std::string::npos) << period;
    EXPECT_EQ(period.find("05.10.2026"), std::string::npos);
    EXPECT_NE(period.find("5 sesji ("), std::string::npos);

    // A period without sessions still gives a report, with a sentence in place of the tables.
    host::store::WriteReport(*store, *store->PatientById(id), {At(2027, 1, 1, 0), std::nullopt}, pdf.string(),
                             At(2027, 1, 5, 9));
    EXPECT_NE(PdfText(pdf).find("W tym okresie nie zapisano żadnej sesji."), std::string::npos);
}

TEST(StoreReport, ALongHistoryRunsOverPagesWithTheTableHeaderOnEach) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    const auto p = store->AddPatient("Jan Kowalski", "", At(2026, 1, 1));
    for (int i = 0; i < 150; ++i) {
        // Integer division raises the level once in twenty sessions: i = 19 has 1 as its second
        // value and 2 as its third. The setting uses the formula of the third value, so the
        // settings section gets several runs to list.
        FixtureSession s{
            At(2026, 1, 5) + i * 1.5, 1 + i / 20, 1 + (i + 1) / 20, 5 + i % 5, 4 - i % 5, i % 2, 20};
        store->AddSession(p.id, Row(s, Props({{"EPoziom", std::to_string(1 + (i + 1) / 20)}})), {});
    }
    const fs::path pdf = folder.Path() / "jan.pdf";
    host::store::WriteReport(*store, *store->PatientById(p.id), {}, pdf.string(), At(2026, 9, 1));
    KeepPages(pdf, "report-long");
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 4);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Strona " + std::to_string(pages) + " z " + std::to_string(pages)),
              std::string::npos);
    EXPECT_GE(Count(text, "Przekr. czasu"), 3u) << "the session table's header on every page it runs over";
    EXPECT_NE(text.find("Zestaw ogólny"), std::string::npos);
    // The pages are drawn once and laid down in order, each under its own footer.
    std::vector<std::string> page(1);
    // pdftotext ends each page with a form feed. Splitting there leaves one empty piece after the
    // last page, hence "at least" in the check below.
    for (const char c : text)
        if (c == '\f')
            page.emplace_back();
        else
            page.back().push_back(c);
    ASSERT_GE(page.size(), size_t(pages));
    // Looks for each footer on its own page and expects it once, which catches swapped pages as
    // well as a footer drawn twice.
    for (int k = 1; k <= pages; ++k)
        EXPECT_EQ(Count(page[k - 1], "Strona " + std::to_string(k) + " z " + std::to_string(pages)), 1u)
            << "page " << k << ":\n"
            << page[k - 1];
    EXPECT_NE(page.front().find("Raport postępów"), std::string::npos);
    EXPECT_NE(page[pages - 1].find("Ustawienia ćwiczenia"), std::string::npos);
    // Together with the line above, this places the settings heading on the last page and nowhere
    // else.
    EXPECT_EQ(Count(text, "Ustawienia ćwiczenia"), 1u);
}

TEST(StoreReport, ALongNoteFlowsOntoFurtherPagesLineByLine) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    // Short lines, more than a page holds, then one long line of words.
    std::vector<std::string> pieces;
    std::string note;
    for (int i = 1; i <= 116; ++i) {
        // Counting from 1001 gives each piece four digits, so none is the beginning of another and
        // Count cannot mistake one for a longer neighbour.
        pieces.push_back("wiersz" + std::to_string(1000 + i));
        note += pieces.back() + "\n";
    }
    for (int i = 1; i <= 58; ++i) {
        pieces.push_back("slowo" + std::to_string(1000 + i));
        note += pieces.back() + " ";
    }
    note += "koniec";
    // 116 lines of 11 bytes, 58 words of 10 and the closing 6 make 1862 bytes. Keep the note
    // within 2000 when changing the numbers.
    ASSERT_LE(note.size(), 2000u);
    // The patient has no sessions, so it is the note that pushes the report onto a second page.
    const auto p = store->AddPatient("Anna", note, At(2026, 1, 1));
    const fs::path pdf = folder.Path() / "anna.pdf";
    host::store::WriteReport(*store, *store->PatientById(p.id), {}, pdf.string(), At(2026, 9, 1));
    KeepPages(pdf, "report-long-note");
    EXPECT_GE(PdfPages(pdf), 2);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("koniec"), std::string::npos) << "the note's end is in the PDF";
    // Every line and word once: nothing lost, nothing drawn twice at a page's turn.
    for (const std::string& piece : pieces)
        ASSERT_EQ(Count(text, piece), 1u) << piece;
}

// Both kinds of report are aimed at a folder that does not exist. The writer must throw and must
// not create the folder on the way.
TEST(StoreReport, AFileThatCannotBeWrittenLeavesNothingBehind) {
    ScratchFolder folder;
    auto store = PatientStore::OpenMemory();
    const int64_t id = AddFixturePatient(*store);
    for (const char* name : {"missing/r.pdf", "missing/r.csv"}) {
        const fs::path file = folder.Path() / name;
        EXPECT_THROW(host::store::WriteReport(*store, *store->PatientById(id), {}, file.string(), 0),
                     StoreError);
        EXPECT_FALSE(fs::exists(file.parent_path()));
    }
}

} // namespace
} // namespace storetest
