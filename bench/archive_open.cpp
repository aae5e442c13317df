// Opening the archive and looking names up: an archive of 5,000 entries with 30-byte names,
// as large a directory as the module's content is expected to reach, beside its peers.
//
// Figure / peer pairs (ours first):
//   BM_Open/ours/sorted       BM_Open/peer_pread/sorted      (one pread of the directory's bytes)
//   BM_Open/ours/scattered    BM_Open/peer_pread/scattered
//   BM_Open/ours/sorted       BM_Open/peer_libzip            (zip_open of a ZIP of the same files)
//   BM_Lookup/ours            BM_Lookup/peer_libzip          (zip_name_locate, hashed, exact)
//   BM_Lookup/ours/missing    BM_Lookup/peer_libzip_nocase   (its case-blind lookup, for scale)
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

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

// The least an open can do: open the file and read the count and the records in one pread
// (their length known beforehand), into a buffer kept from one iteration to the next.
void PreadDirectory(benchmark::State& state, const std::string& path) {
    const size_t bytes = 4 + size_t(kEntries) * (17 + NameOf(0).size());
    std::vector<char> buffer(bytes);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, buffer.data(), bytes, 0) != ssize_t(bytes))
            state.SkipWithError("cannot read");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["dir_bytes"] = double(bytes);
}

void BM_OpenOursSorted(benchmark::State& state) {
    Open(state, Files().Sorted());
}
void BM_OpenOursScattered(benchmark::State& state) {
    Open(state, Files().Scattered());
}
void BM_OpenPreadSorted(benchmark::State& state) {
    PreadDirectory(state, Files().Sorted());
}
void BM_OpenPreadScattered(benchmark::State& state) {
    PreadDirectory(state, Files().Scattered());
}
BENCHMARK(BM_OpenOursSorted)->Name("BM_Open/ours/sorted")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPreadSorted)->Name("BM_Open/peer_pread/sorted")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenOursScattered)->Name("BM_Open/ours/scattered")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPreadScattered)->Name("BM_Open/peer_pread/scattered")->Unit(benchmark::kMicrosecond);

// A ZIP of the same entries (stored, not compressed), as libzip writes it.
const std::string& ZipFile() {
    static const std::string path = [] {
        const std::string p = std::filesystem::path(Files().Sorted()).replace_extension(".zip").string();
        int error = 0;
        zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (z == nullptr) std::abort();
        static std::vector<std::vector<uint8_t>> contents;
        contents.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            contents.emplace_back(16, uint8_t(i));
            zip_source_t* src = zip_source_buffer(z, contents.back().data(), contents.back().size(), 0);
            const zip_int64_t at = zip_file_add(z, NameOf(i).c_str(), src, ZIP_FL_ENC_RAW);
            if (at < 0) std::abort();
            zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_STORE, 0);
        }
        if (zip_close(z) != 0) std::abort();
        return p;
    }();
    return path;
}

void BM_OpenLibzip(benchmark::State& state) {
    const std::string& path = ZipFile();
    for (auto _ : state) {
        int error = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (z == nullptr || zip_get_num_entries(z, 0) != kEntries) state.SkipWithError("libzip open failed");
        benchmark::DoNotOptimize(z);
        zip_discard(z);
    }
}
BENCHMARK(BM_OpenLibzip)->Name("BM_Open/peer_libzip")->Unit(benchmark::kMicrosecond);

// Requested as stored for libzip's exact lookup; in capitals for ours, which ignores case and so
// lower-cases every request (the module's callers may ask either way).
std::vector<std::string> Requests(bool capitals, const char* suffix = "") {
    std::vector<std::string> requests;
    for (int i = 0; i < kEntries; i += 3) {
        std::string name = NameOf(i) + suffix;
        if (capitals)
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        requests.push_back(name);
    }
    return requests;
}

void Lookup(benchmark::State& state, bool present) {
    RESDATFILE reader(Files().Scattered());
    const std::vector<std::string> requests = Requests(true, present ? "" : "x");
    size_t next = 0;
    for (auto _ : state) {
        const int index = reader.findEntry(requests[next]);
        if ((index >= 0) != present) state.SkipWithError("wrong lookup result");
        benchmark::DoNotOptimize(index);
        if (++next == requests.size()) next = 0;
    }
}
void BM_LookupOurs(benchmark::State& state) {
    Lookup(state, true);
}
void BM_LookupOursMissing(benchmark::State& state) {
    Lookup(state, false);
}

void LookupLibzip(benchmark::State& state, zip_flags_t flags, bool capitals) {
    int error = 0;
    zip_t* z = zip_open(ZipFile().c_str(), ZIP_RDONLY, &error);
    if (z == nullptr) {
        state.SkipWithError("libzip open failed");
        return;
    }
    const std::vector<std::string> requests = Requests(capitals);
    size_t next = 0;
    for (auto _ : state) {
        const zip_int64_t index = zip_name_locate(z, requests[next].c_str(), flags);
        if (index < 0) state.SkipWithError("name not found");
        benchmark::DoNotOptimize(index);
        if (++next == requests.size()) next = 0;
    }
    zip_discard(z);
}
void BM_LookupLibzip(benchmark::State& state) {
    LookupLibzip(state, ZIP_FL_ENC_RAW, false);
}
void BM_LookupLibzipNocase(benchmark::State& state) {
    LookupLibzip(state, ZIP_FL_ENC_RAW | ZIP_FL_NOCASE, true);
}
BENCHMARK(BM_LookupOurs)->Name("BM_Lookup/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LookupLibzip)->Name("BM_Lookup/peer_libzip")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LookupOursMissing)->Name("BM_Lookup/ours/missing")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LookupLibzipNocase)->Name("BM_Lookup/peer_libzip_nocase")->Unit(benchmark::kMicrosecond);

} // namespace
