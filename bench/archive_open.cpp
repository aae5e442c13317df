// Opening the archive and looking names up: an archive of 5,000 entries with 30-byte names,
// as large a directory as the module's content is expected to reach.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "archive/ResDatFile.h"
#include "archive/ResDatWriter.h"

namespace {

constexpr int kEntries = 5000;

// "pic\" + a word + ".jpg", padded to 30 bytes, in a scattered order: names of this shape
// share their first bytes, which is the hard case for the comparisons.
std::string NameOf(int i) {
    std::string name = "pic\\w" + std::to_string((i * 7919) % 100000) + "_";
    name.resize(26, 'a' + char(i % 26));
    return name + ".jpg";
}

class ArchiveFile {
public:
    ArchiveFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quimbel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_dir = pattern;
        m_path = (m_dir / "bench.dat").string();
        CResDatWriter w;
        for (int i = 0; i < kEntries; ++i) w.Add(NameOf(i), rkUnknown, std::vector<uint8_t>(16, uint8_t(i)));
        w.WriteToFile(m_path);
    }
    ~ArchiveFile() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
};

const ArchiveFile& Archive() {
    static const ArchiveFile file;
    return file;
}

void BM_OpenArchive5000(benchmark::State& state) {
    const std::string& path = Archive().Path();
    for (auto _ : state) {
        RESDATFILE reader(path);
        if (reader.count() != kEntries) state.SkipWithError("entries missing");
        benchmark::DoNotOptimize(reader.count());
    }
}
BENCHMARK(BM_OpenArchive5000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FindEntry5000(benchmark::State& state) {
    RESDATFILE reader(Archive().Path());
    // Requested in capitals, as the module's callers may: the lookup lower-cases every time.
    std::vector<std::string> requests;
    for (int i = 0; i < kEntries; i += 3) {
        std::string name = NameOf(i);
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        requests.push_back(name);
    }
    size_t next = 0;
    for (auto _ : state) {
        const int index = reader.findEntry(requests[next]);
        if (index < 0) state.SkipWithError("name not found");
        benchmark::DoNotOptimize(index);
        if (++next == requests.size()) next = 0;
    }
}
BENCHMARK(BM_FindEntry5000)->Unit(benchmark::kNanosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FindMissing5000(benchmark::State& state) {
    RESDATFILE reader(Archive().Path());
    std::vector<std::string> requests;
    for (int i = 0; i < kEntries; i += 3) requests.push_back(NameOf(i) + "x");
    size_t next = 0;
    for (auto _ : state) {
        const int index = reader.findEntry(requests[next]);
        if (index >= 0) state.SkipWithError("absent name found");
        benchmark::DoNotOptimize(index);
        if (++next == requests.size()) next = 0;
    }
}
BENCHMARK(BM_FindMissing5000)->Unit(benchmark::kNanosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
