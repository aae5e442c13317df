// Task reports in the host's store: storing one as the task callback does (its own
// transaction, synced to disk), and the item view of a year of practice (about 200 sessions,
// 5,000 tasks) as the patient pane makes it: the reports read, tallied and drawn. Each beside
// its limit (2 ms, 50 ms): a benchmark that takes exactly that long.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "abi/HostRecords.h"
#include "host/store/Items.h"
#include "host/store/Overview.h"
#include "host/store/PatientStore.h"

namespace {

namespace fs = std::filesystem;
using host::store::PatientStore;
using host::store::TaskRow;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "bench-tasks-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Task `i` of a year: 300 sayings, 25 tasks a session, one session in five independent.
TaskRow YearTask(int64_t patient, int i) {
    TaskRow t;
    t.patientId = patient;
    t.run = 1 + i / 25;
    t.sequence = 1 + i % 25;
    t.time = 46300 + (i / 25) * 1.8 + (i % 25) * 0.0005;
    t.group = 2;
    t.level = 1 + (i / 25) / 40;
    t.levelRun = 1;
    const int item = (i * 7) % 300;
    t.textForm = "DPOW" + std::to_string(t.level) + " Powiedzenie numer " + std::to_string(item) + " {słowo}";
    t.expected = "słowo";
    t.outcome = (i % 5 == 0) ? toWrong : (i % 11 == 0) ? toTimeOut : toRight;
    t.addedCorrect = t.outcome == toRight;
    t.addedIncorrect = t.outcome == toWrong;
    t.addedTimeExp = t.outcome == toTimeOut;
    t.reactionCounted = true;
    t.reaction = 1.5f + (i % 9) * 0.5f;
    t.mode = (i / 25) % 5 == 4;
    t.firstLetter = i % 13 == 0;
    return t;
}

void BM_StoreTaskOurs(benchmark::State& state) {
    Folder folder;
    auto store = PatientStore::OpenFolder(folder.path.string());
    const int64_t id = store->AddPatient("Anna", "", 46300).id;
    int i = 0;
    for (auto _ : state)
        if (!store->AddTask(YearTask(id, i++))) state.SkipWithError("not stored");
}
BENCHMARK(BM_StoreTaskOurs)->Name("StoreTask/ours")->Unit(benchmark::kMicrosecond);

void Limit(benchmark::State& state, double seconds) {
    for (auto _ : state)
        state.SetIterationTime(seconds);
}

void BM_StoreTaskLimit(benchmark::State& state) {
    Limit(state, 0.002);
}
BENCHMARK(BM_StoreTaskLimit)->Name("StoreTask/limit")->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ItemViewOurs(benchmark::State& state) {
    Folder folder;
    auto store = PatientStore::OpenFolder(folder.path.string());
    const auto patient = store->AddPatient("Zofia Nowak", "", 46300);
    for (int i = 0; i < 5000; ++i)
        store->AddTask(YearTask(patient.id, i));
    size_t items = 0;
    for (auto _ : state) {
        host::store::OverviewData data;
        data.patient = patient;
        data.page = host::store::OverviewPage::Items;
        host::store::ItemTally tally;
        store->ForEachTask(patient.id, std::nullopt, std::nullopt, [&tally](TaskRow&& t) { tally.Add(t); });
        data.items = tally.Finish();
        items = data.items.items.size();
        benchmark::DoNotOptimize(host::store::DrawOverview(608, 262, data));
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ItemViewOurs)->Name("ItemView/ours/year")->Unit(benchmark::kMillisecond);

void BM_ItemViewLimit(benchmark::State& state) {
    Limit(state, 0.050);
}
BENCHMARK(BM_ItemViewLimit)->Name("ItemView/limit/year")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
