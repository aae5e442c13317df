// Opening the archive and looking names up: an archive of 5,000 entries with 30-byte names,
// as large a directory as the module's content is expected to reach.
#include <unistd.h>

#include <cctype>
#include <cstdio>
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

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Two archives of the same entries: as the archive tool writes them (records in name order)
// and as a foreign builder may (records in the scattered order of NameOf).
class ArchiveFiles {
public:
    ArchiveFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quimbel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_dir = pattern;
        m_sorted = (m_dir / "sorted.dat").string();
        m_scattered = (m_dir / "scattered.dat").string();
        CResDatWriter w;
        for (int i = 0; i < kEntries; ++i)
            w.Add(NameOf(i), rkUnknown, std::vector<uint8_t>(16, uint8_t(i)));
        w.WriteToFile(m_sorted);

        std::vector<uint8_t> b;
        Put32(b, kEntries);
        const uint32_t data = uint32_t(4 + kEntries * (17 + NameOf(0).size()));
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = NameOf(i);
            Put32(b, 0);
            b.insert(b.end(), name.begin(), name.end());
            b.push_back(0);
            Put32(b, data + 16 * i), Put32(b, 16), Put32(b, rkUnknown);
        }
        b.resize(b.size() + 16 * kEntries, 0x55);
        std::FILE* f = std::fopen(m_scattered.c_str(), "wb");
        if (f == nullptr || std::fwrite(b.data(), 1, b.size(), f) != b.size()) std::abort();
        std::fclose(f);
    }
    ~ArchiveFiles() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& Sorted() const { return m_sorted; }
    const std::string& Scattered() const { return m_scattered; }

private:
    std::filesystem::path m_dir;
    std::string m_sorted, m_scattered;
};

const ArchiveFiles& Files() {
    static const ArchiveFiles files;
    return files;
}

void Open(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        RESDATFILE reader(path);
        if (reader.count() != kEntries) state.SkipWithError("entries missing");
        benchmark::DoNotOptimize(reader.count());
    }
}

void BM_OpenArchive5000(benchmark::State& state) {
    Open(state, Files().Sorted());
}
BENCHMARK(BM_OpenArchive5000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenArchive5000Scattered(benchmark::State& state) {
    Open(state, Files().Scattered());
}
BENCHMARK(BM_OpenArchive5000Scattered)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_FindEntry5000(benchmark::State& state) {
    RESDATFILE reader(Files().Scattered());
    // Requested in capitals, as the module's callers may: the lookup lower-cases every time.
    std::vector<std::string> requests;
    for (int i = 0; i < kEntries; i += 3) {
        std::string name = NameOf(i);
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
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
    RESDATFILE reader(Files().Scattered());
    std::vector<std::string> requests;
    for (int i = 0; i < kEntries; i += 3)
        requests.push_back(NameOf(i) + "x");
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
