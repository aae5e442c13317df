// The therapist's records: storing one session as the callback does (one transaction, synced
// to disk), reading a year of history, and writing its PDF and CSV reports.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "host/store/PatientStore.h"
#include "host/store/Report.h"

namespace {

namespace fs = std::filesystem;
using host::store::PatientStore;
using host::store::SessionRow;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string Props() {
    std::string text;
    for (int i = 0; i < 46; ++i)
        text += "QuimbelControl" + std::to_string(i) + "=" + std::to_string(i % 7) + "; ";
    return text;
}

SessionRow Session(int i) {
    SessionRow r;
    r.endTime = 46300 + i * 1.5 + 0.4;
    r.workTime = 20.0 / 1440;
    r.levelStart = 1 + i / 40;
    r.levelStop = 1 + (i + 1) / 40;
    r.correct = 6 + i % 4;
    r.incorrect = 3 - i % 3;
    r.timeExp = i % 2;
    r.total = r.correct + r.incorrect + r.timeExp;
    r.score = 40;
    r.props = Props();
    return r;
}

// A year of practice: about four sessions a week.
std::unique_ptr<PatientStore> YearOfSessions(const fs::path& dir, int64_t& id) {
    auto store = PatientStore::OpenFolder(dir.string());
    id = store->AddPatient("Zofia Nowak", "", 46300).id;
    for (int i = 0; i < 208; ++i)
        store->AddSession(id, Session(i), {});
    return store;
}

void BM_StoreOneSession(benchmark::State& state) {
    Folder folder;
    auto store = PatientStore::OpenFolder(folder.path.string());
    const int64_t id = store->AddPatient("Anna", "", 46300).id;
    host::store::Settings settings;
    for (int i = 0; i < 46; ++i)
        settings["QuimbelControl" + std::to_string(i)] = std::to_string(i);
    int i = 0;
    for (auto _ : state)
        store->AddSession(id, Session(i++), settings);
}
BENCHMARK(BM_StoreOneSession)->Unit(benchmark::kMillisecond);

void BM_ReadAYearOfHistory(benchmark::State& state) {
    Folder folder;
    int64_t id = 0;
    auto store = YearOfSessions(folder.path, id);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->Sessions(id));
}
BENCHMARK(BM_ReadAYearOfHistory)->Unit(benchmark::kMillisecond);

void BM_ReportOfAYear(benchmark::State& state) {
    Folder folder;
    int64_t id = 0;
    auto store = YearOfSessions(folder.path, id);
    const auto patient = *store->PatientById(id);
    const std::string file = (folder.path / (state.range(0) ? "r.csv" : "r.pdf")).string();
    for (auto _ : state)
        host::store::WriteReport(*store, patient, {}, file, 46700);
    state.SetLabel(state.range(0) ? "CSV" : "PDF");
}
BENCHMARK(BM_ReportOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
