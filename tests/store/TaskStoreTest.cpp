// Task reports in the store (each committed as it comes, tied to its session when the record
// comes, kept when it never comes, kept in the spool when the store refuses them), and what
// the item view makes of them: the items' counts, the learned and the hardest lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "abi/HostRecords.h"
#include "host/store/Dates.h"
#include "host/store/Items.h"
#include "host/store/PatientRecords.h"
#include "host/store/Report.h"
#include "host/store/Spool.h"
#include "host/store/Sqlite.h"
#include "tests/support/ChildProcess.h"

namespace storetest {
namespace {

using host::store::ItemView;
using host::store::Spool;
using host::store::SpoolEntry;
using host::store::TaskRow;

// The module owns a report's strings and releases them once the callback returns: reading a
// report, however often, leaves them to it.
TEST(TaskStore, ReadingAReportLeavesItsStringsToTheModule) {
    TRN_TASK t;
    t.textForm = AnsiString("PDST1 Ala ma kota. 3{kota}");
    t.expected = AnsiString("kota");
    for (int i = 0; i < 3; ++i) {
        const host::store::TaskRow row = host::store::ToTaskRow(t, 7);
        EXPECT_EQ(row.textForm, "PDST1 Ala ma kota. 3{kota}");
        EXPECT_EQ(row.expected, "kota");
    }
    EXPECT_EQ(t.textForm.Text(), "PDST1 Ala ma kota. 3{kota}");
    EXPECT_EQ(t.expected.Text(), "kota");
}

TEST(TaskStore, ReportsAreKeptAsTheyComeTiedToTheirSessionAndKeptWithoutOne) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    const int64_t anna = store->AddPatient("Anna", "", At(2026, 10, 1)).id;
    TaskRow first = Task(anna, 77, 1, "Ala ma kota.", toRight);
    first.given = "kota";
    first.firstSyllable = true;
    first.replays = 2;
    ASSERT_TRUE(store->AddTask(first));
    ASSERT_TRUE(store->AddTask(Task(anna, 77, 2, "Mówić do ściany.", toTimeOut)));
    EXPECT_FALSE(store->AddTask(Task(anna, 77, 2, "inne", toWrong))) << "stored already: left as it is";
    // Committed: another connection sees them before any session record.
    const fs::path file = folder.Path() / PatientStore::kFileName;
    EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM tasks WHERE session_id IS NULL"), "2");

    SessionRow row = Row(FixtureSessions()[0], Props());
    row.run = 77;
    const int64_t session = store->AddSession(anna, row, {});
    // A report that comes after its record (a repeat at the end) is tied at once.
    ASSERT_TRUE(store->AddTask(Task(anna, 77, 3, "Mówić do ściany.", toTimeOut)));
    // A session that never got its record: its reports stay, with their patient and run.
    ASSERT_TRUE(store->AddTask(Task(anna, 78, 1, "Biały jak śnieg.", toBrokenOff)));

    const auto tasks = store->RunTasks(77);
    ASSERT_EQ(tasks.size(), 3u);
    for (const TaskRow& t : tasks)
        EXPECT_EQ(t.sessionId, session) << t.sequence;
    EXPECT_EQ(tasks[0].textForm, "Ala ma kota.");
    EXPECT_EQ(tasks[0].given, "kota");
    EXPECT_TRUE(tasks[0].firstSyllable);
    EXPECT_FALSE(tasks[0].firstLetter);
    EXPECT_EQ(tasks[0].replays, 2);
    EXPECT_DOUBLE_EQ(tasks[0].reaction, 3.0);
    EXPECT_EQ(tasks[1].outcome, toTimeOut);
    EXPECT_TRUE(tasks[1].addedTimeExp);
    const auto orphans = store->RunTasks(78);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].sessionId, 0);
    EXPECT_EQ(orphans[0].patientId, anna);
    EXPECT_EQ(store->Tasks(anna).size(), 4u);
    EXPECT_EQ(store->Tasks(anna, At(2026, 10, 5) + 0.775).size(), 1u) << "from the time given";

    EXPECT_THROW(store->AddTask(Task(anna + 5, 90, 1, "x", toRight)), std::exception) << "no such patient";
    store->DeletePatient(anna);
    EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM tasks"), "0");
}

// A report the store cannot take goes into the spool as a line of its own kind, beside the
// session lines an earlier version wrote, and is stored from there, once.
TEST(TaskStore, ReportsTheStoreRefusesAreSpooledAndStoredOnce) {
    ScratchFolder folder;
    const fs::path spoolFile = folder.Path() / PatientStore::kSpoolFileName;
    SpoolEntry session;
    session.patientId = 1;
    session.patient = "Anna";
    session.row = Row(FixtureSessions()[0], Props());
    session.row.run = 5;
    // The line an earlier version spooled: no run key, no task.
    std::string old = Spool::Encode(session);
    old.replace(old.find(",\"run\":5"), 8, "");
    SpoolEntry task;
    task.patientId = 1;
    task.patient = "Anna";
    task.task = Task(1, 5, 1, "Ala ma kota.", toWrong);
    task.task->given = "psa";
    testsupport::WriteFile(spoolFile, Spool::Encode(task) + "\n" + old + "\n" + Spool::Encode(task) + "\n");

    const auto loaded = Spool(spoolFile.string()).Load();
    ASSERT_EQ(loaded.size(), 3u);
    ASSERT_TRUE(loaded[0].task);
    EXPECT_EQ(loaded[0].task->given, "psa");
    EXPECT_EQ(loaded[0].task->outcome, toWrong);
    EXPECT_EQ(loaded[0].task->run, 5);
    EXPECT_FALSE(loaded[1].task);
    EXPECT_EQ(loaded[1].row.run, 0) << "an older line has no run key";
    EXPECT_EQ(loaded[1].row.correct, session.row.correct);

    auto store = PatientStore::OpenFolder(folder.Path().string());
    store->AddPatient("Anna", "", At(2026, 10, 1));
    host::store::PatientRecords records(std::move(store), nullptr);
    EXPECT_EQ(records.Pending(), 3u);
    EXPECT_EQ(records.PendingSessions(), 1u);
    records.Flush();
    EXPECT_EQ(records.Pending(), 0u);
    const auto tasks = records.Store().Tasks(records.Store().FindPatient("Anna")->id);
    ASSERT_EQ(tasks.size(), 1u) << "the same report twice is stored once";
    EXPECT_EQ(tasks[0].given, "psa");
    EXPECT_EQ(testsupport::ReadFile(spoolFile), "");
}

// The crafted history: per item, what was played in which mode with what help.
struct Played {
    std::string item;
    int outcome;
    int mode;
    bool hint;
    int replays;
};

ItemView ViewOf(const std::vector<std::vector<Played>>& sessions) {
    std::vector<TaskRow> tasks;
    int64_t run = 1;
    for (const auto& session : sessions) {
        int seq = 0;
        for (const Played& p : session) {
            TaskRow t = Task(1, run, ++seq, p.item, p.outcome, p.mode);
            t.firstLetter = p.hint;
            t.replays = p.replays;
            tasks.push_back(t);
        }
        ++run;
    }
    return host::store::CollectItems(tasks);
}

std::vector<std::string> Names(const ItemView& view, const std::vector<size_t>& list) {
    std::vector<std::string> out;
    for (size_t i : list)
        out.push_back(view.items[i].textForm);
    return out;
}

const host::store::ItemStats& Item(const ItemView& view, const std::string& name) {
    for (const auto& item : view.items)
        if (item.textForm == name) return item;
    throw std::runtime_error("no item " + name);
}

TEST(ItemView, LearnedAndHardestAsDefinedOnACraftedHistory) {
    constexpr int S = 0, I = 1; // supervised, independent
    const ItemView view = ViewOf({
        // Session 1, supervised.
        {{"Ala", toWrong, S, false, 0},
         {"Bocian", toRight, S, false, 0},
         {"Cebula", toRight, S, false, 0},
         {"Dom", toRight, S, true, 0},
         {"Ełk", toRight, S, false, 0},
         {"Żaba", toWrong, S, false, 0}},
        // Session 2, independent: practice only.
        {{"Ala", toRight, I, false, 0},
         {"Ala", toRight, I, false, 0},
         {"Ala", toRight, I, false, 0},
         {"Żaba", toRight, I, false, 0}},
        // Session 3, supervised.
        {{"Ala", toRight, S, false, 0},
         {"Bocian", toRight, S, false, 0},
         {"Cebula", toRight, S, false, 1},
         {"Dom", toRight, S, false, 0},
         {"Ełk", toRight, S, false, 0},
         {"Żaba", toTimeOut, S, false, 0}},
        // Session 4, supervised; a break-off is no judged answer.
        {{"Ala", toRight, S, false, 0},
         {"Bocian", toRight, S, false, 0},
         {"Cebula", toRight, S, false, 0},
         {"Dom", toRight, S, false, 0},
         {"Ełk", toSkipped, S, false, 0},
         {"Żaba", toWrong, S, false, 0},
         {"Ćma", toBrokenOff, S, false, 0}},
    });
    // Ala: its last three judged are wrong, right, right (the independent rights do not count).
    // Bocian: three unaided rights. Cebula: the middle one had a replay. Dom: the first had a
    // hint, so only two unaided in a row. Ełk: ends on a skip.
    EXPECT_EQ(Names(view, view.learned), std::vector<std::string>({"Bocian"}));
    const auto& ala = Item(view, "Ala");
    EXPECT_EQ(ala.attempts, 6);
    EXPECT_EQ(ala.right, 5);
    EXPECT_EQ(ala.wrong, 1);
    EXPECT_EQ(ala.judged, 3);
    EXPECT_EQ(ala.judgedRight, 2);
    EXPECT_EQ(host::store::LastFiveSigns(ala), "+ + + + +");
    const auto& zaba = Item(view, "Żaba");
    EXPECT_EQ(zaba.attempts, 4);
    EXPECT_EQ(zaba.timeOuts, 1);
    EXPECT_EQ(host::store::LastFiveSigns(zaba), "− + C −");
    EXPECT_EQ(Item(view, "Ćma").judged, 0);
    // Shares: Żaba 0/3, Ala 2/3, Ełk 2/3, the rest 3/3; Ćma has no judged answer. Equal shares
    // and counts in Polish alphabetical order (Cebula before Ćma before Dom ... Żaba last).
    EXPECT_EQ(Names(view, view.hardest),
              std::vector<std::string>({"Żaba", "Ala", "Ełk", "Bocian", "Cebula", "Dom"}));
    std::vector<std::string> all = Names(view, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(all, std::vector<std::string>({"Ala", "Bocian", "Cebula", "Ćma", "Dom", "Ełk", "Żaba"}));
}

TEST(ItemView, HardestNeedThreeJudgedAnswersAreAtMostFifteenAndTiesGoByCountThenName) {
    std::vector<std::vector<Played>> sessions(1);
    std::vector<std::string> names;
    // Twenty items each wrong three times, but "B00" wrong four times (same share, more judged
    // answers: first); one item judged twice only; repeats add nothing.
    for (int i = 0; i < 20; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "B%02d", 19 - i);
        for (int k = 0; k < 3; ++k)
            sessions[0].push_back({name, toWrong, 0, false, 0});
    }
    sessions[0].push_back({"B00", toWrong, 0, false, 0});
    sessions[0].push_back({"A", toWrong, 0, false, 0});
    sessions[0].push_back({"A", toWrong, 0, false, 0});
    ItemView view = ViewOf(sessions);
    ASSERT_EQ(view.hardest.size(), ItemView::kHardestMax);
    std::vector<std::string> expected = {"B00"};
    for (int i = 1; i < 15; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "B%02d", i);
        expected.push_back(name);
    }
    EXPECT_EQ(Names(view, view.hardest), expected);
    EXPECT_EQ(Item(view, "A").judged, 2);

    TaskRow repeat = Task(1, 1, 99, "A", toWrong);
    repeat.repeat = true;
    std::vector<TaskRow> tasks = {Task(1, 1, 1, "A", toWrong), Task(1, 1, 2, "A", toWrong), repeat};
    const ItemView again = host::store::CollectItems(tasks);
    EXPECT_EQ(again.items[0].attempts, 2);
    EXPECT_TRUE(again.hardest.empty()) << "a repeat is no third answer";
    EXPECT_NEAR(again.items[0].MeanReaction(), 3.5, 1e-9);
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// One row per task report in both CSV forms, with the sessions' no-formula rule and the
// session each belongs to.
TEST(TaskCsv, OneRowPerReportInBothFormsWithoutFormulas) {
    SessionRow session = Row(FixtureSessions()[0], Props());
    session.id = 4;
    TaskRow judged = Task(1, 7, 1, "=SUMA(A1)", toRight);
    judged.sessionId = 4;
    judged.given = "+48 kot";
    judged.reaction = 2.25;
    judged.firstLetter = true;
    TaskRow orphan = Task(1, 8, 2, "Ala; ma \"kota\"", toTimeOut, 1);
    struct Form {
        host::store::CsvForm form;
        char separator;
        const char* reaction;
    };
    for (const Form& f : {Form{host::store::CsvForm::Polish, ';', "2,25"},
                          Form{host::store::CsvForm::Rfc4180, ',', "2.25"}}) {
        SCOPED_TRACE(f.separator);
        const std::string text = host::store::TasksCsv({judged, orphan}, {session}, f.form);
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
        const auto rows = ParseCsv(text, f.separator);
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_EQ(rows[0].size(), rows[1].size());
        auto col = [&rows](const std::string& name) {
            const auto it = std::find(rows[0].begin(), rows[0].end(), name);
            EXPECT_NE(it, rows[0].end()) << name;
            return static_cast<size_t>(it - rows[0].begin());
        };
        EXPECT_EQ(rows[1][col("Zadanie")], "'=SUMA(A1)");
        EXPECT_EQ(rows[1][col("Udzielona odpowiedź")], "'+48 kot");
        EXPECT_EQ(rows[1][col("Wynik")], "dobrze");
        EXPECT_EQ(rows[1][col("Czas reakcji [s]")], f.reaction);
        EXPECT_EQ(rows[1][col("Pierwsza litera")], "tak");
        EXPECT_EQ(rows[1][col("Tryb pracy")], "nadzorowany");
        EXPECT_EQ(rows[1][col("Koniec sesji")], host::store::IsoDateTime(session.endTime));
        EXPECT_EQ(rows[2][col("Zadanie")], "Ala; ma \"kota\"");
        EXPECT_EQ(rows[2][col("Wynik")], "przekroczenie czasu");
        EXPECT_EQ(rows[2][col("Tryb pracy")], "samodzielny");
        EXPECT_EQ(rows[2][col("Koniec sesji")], host::store::kNoSessionRecord);
        EXPECT_EQ(rows[2][col("Nr zadania")], "2");
    }
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

TEST(TaskReport, ThePdfShowsTheItemsTheLearnedTheHardestAndTheLastSessionsTasks) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    AddTaskHistory(*store);
    const fs::path pdf = fs::path(STORE_TEST_ARTIFACTS) / "items-report.pdf";
    fs::create_directories(pdf.parent_path());
    host::store::WriteReport(*store, *store->FindPatient("Zofia Nowak"), {}, pdf.string(), At(2026, 10, 11));
    const std::string text = PdfText(pdf);
    auto after = [&text](const std::string& what, size_t from = 0) {
        const size_t at = text.find(what, from);
        EXPECT_NE(at, std::string::npos) << what << "\n" << text;
        return at == std::string::npos ? from : at;
    };
    const size_t items = after("Ćwiczone zadania");
    after("Mówić do ściany.", items);
    const size_t learned = after("Opanowane", items);
    const size_t hardest = after("Najtrudniejsze", learned);
    // Learned: "Biały jak śnieg." (four unaided rights) and "Cicho jak mysz." (three); not the
    // always wrong one, which heads the hardest.
    const std::string learnedPart = text.substr(learned, hardest - learned);
    EXPECT_NE(learnedPart.find("Biały jak śnieg."), std::string::npos) << learnedPart;
    EXPECT_NE(learnedPart.find("Cicho jak mysz."), std::string::npos) << learnedPart;
    EXPECT_EQ(learnedPart.find("Mówić do ściany."), std::string::npos) << learnedPart;
    const size_t appendix = after("Załącznik: zadania ostatnich sesji", hardest);
    const std::string hardestPart = text.substr(hardest, appendix - hardest);
    EXPECT_LT(hardestPart.find("Mówić do ściany."), hardestPart.find("Cicho jak mysz.")) << hardestPart;
    EXPECT_NE(hardestPart.find("0%"), std::string::npos) << hardestPart;
    const std::string appendixPart = text.substr(appendix);
    EXPECT_NE(appendixPart.find("ścianie"), std::string::npos) << "the answer given";
    EXPECT_NE(appendixPart.find(host::store::kNoSessionRecord), std::string::npos)
        << "the session broken off before its level was judged shows its task";
    EXPECT_NE(appendixPart.find("przerwane"), std::string::npos);
    EXPECT_GE(PdfPages(pdf), 2);
}

} // namespace
} // namespace storetest
