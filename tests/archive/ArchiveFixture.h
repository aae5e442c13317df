#pragma once
// Archives for the tests: written byte by byte (so that the reader is checked against the
// format itself, and so that broken ones can be made), in a temporary folder per test.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace archive_test {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

struct Record {
    std::string name; // Windows-1250 bytes
    int32_t offset = 0;
    int32_t size = 0;
    uint32_t kind = 255;
    uint32_t reserved = 0xDEADBEEF; // any value: the reader skips it
};

// count, then the records, back to back.
inline Bytes Directory(int32_t count, const std::vector<Record>& records) {
    Bytes b;
    Put32(b, uint32_t(count));
    for (const Record& r : records) {
        Put32(b, r.reserved);
        b.insert(b.end(), r.name.begin(), r.name.end());
        b.push_back(0);
        Put32(b, uint32_t(r.offset)), Put32(b, uint32_t(r.size)), Put32(b, r.kind);
    }
    return b;
}

inline size_t RecordBytes(const std::vector<Record>& records) {
    size_t n = 4;
    for (const Record& r : records)
        n += 17 + r.name.size();
    return n;
}

// A directory of the given names whose data follow it, entry i holding `contents[i]`.
inline Bytes Archive(const std::vector<std::string>& names, const std::vector<std::string>& contents,
                     const std::vector<uint32_t>& kinds = {}) {
    std::vector<Record> records;
    for (size_t i = 0; i < names.size(); ++i)
        records.push_back({names[i], 0, 0, kinds.empty() ? 255 : kinds[i]});
    int32_t offset = int32_t(RecordBytes(records));
    for (size_t i = 0; i < names.size(); ++i) {
        records[i].offset = offset;
        records[i].size = int32_t(contents[i].size());
        offset += records[i].size;
    }
    Bytes b = Directory(int32_t(records.size()), records);
    for (const std::string& c : contents)
        b.insert(b.end(), c.begin(), c.end());
    return b;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quimbel-archive-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};

inline std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

} // namespace archive_test
