/*
 * Builds test input as raw bytes and runs it through the material loader, returning plain values
 * to compare. Archive bytes are put together in memory and written below a temporary folder, so
 * the folder object must outlive the use of the file. Text loads convert UTF-8 to Windows-1250
 * first, and results are converted back for comparison with source literals. Message boxes and the
 * log are redirected process state, held only while a capture object lives.
 */
#pragma once
// Shared helpers of the adversarial tests: Polish text both ways, crafted archive bytes, a
// temporary folder, and a material load with the log in memory and the message boxes caught.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"

namespace adv {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

inline std::string U(const AnsiString& s) {
    return platform::Cp1250ToUtf8(s);
}
inline AnsiString A(const std::string& utf8) {
    return platform::Utf8ToCp1250(utf8);
}
inline Strings U(const std::vector<AnsiString>& list) {
    Strings out;
    for (const AnsiString& s : list)
        out.push_back(U(s));
    return out;
}

// Lowest byte first, whatever the host's byte order: 0x7FFFFFF0 is stored as F0 FF FF 7F.
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Append(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

// One directory record as it lies on disk; name in Windows-1250, terminator added unless told.
inline void PutRecord(Bytes& b, const std::string& name, int32_t offset, int32_t size, uint32_t kind = 255,
                      bool terminate = true) {
    Put32(b, 0);
    Append(b, name);
    if (terminate) b.push_back(0);
    // The cast keeps the bit pattern, so a test can store a negative offset: -4 becomes FC FF FF
    // FF.
    Put32(b, uint32_t(offset));
    Put32(b, uint32_t(size));
    Put32(b, kind);
}

struct Entry {
    std::string name; // Windows-1250
    std::string data;
};

// A well-formed archive: count, records, then the data in record order.
inline Bytes MakeArchive(const std::vector<Entry>& entries) {
    // Data start after the 4-byte count and the whole directory. A record takes 17 bytes plus its
    // name: four 32-bit fields and the terminator. One entry "a.txt" therefore has its data at 4 +
    // 17 + 5 = 26.
    size_t offset = 4;
    for (const Entry& e : entries)
        offset += 17 + e.name.size();
    Bytes b;
    Put32(b, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        PutRecord(b, e.name, int32_t(offset), int32_t(e.data.size()));
        offset += e.data.size();
    }
    for (const Entry& e : entries)
        Append(b, e.data);
    return b;
}

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quimbel-adv-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path Path(const std::string& name) const { return m_path / name; }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path p = Path(name);
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        return Write(name, Bytes(text.begin(), text.end()));
    }

private:
    std::filesystem::path m_path;
};

// Installs a memory log and a message box catcher for its lifetime.
class Capture {
public:
    // The sink and the hook point into this object, which is why it cannot be copied. Nested
    // captures must end in reverse order, since each puts back what it found.
    Capture() {
        m_previousSink = SetLogSink(&log);
        m_previousHook = SetModuleMessageBoxHook([this](const AnsiString& text, const AnsiString& caption) {
            boxes.push_back(U(text));
            captions.push_back(U(caption));
        });
    }
    ~Capture() {
        SetModuleMessageBoxHook(std::move(m_previousHook));
        SetLogSink(m_previousSink);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    CMemoryLogSink log;
    Strings boxes, captions;

private:
    CLogSink* m_previousSink = nullptr;
    TModuleMessageBoxHook m_previousHook;
};

struct Loaded {
    int result = -1;
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    std::vector<MaterialNote> rejected, warnings;
    Strings boxes;

    // The pointers refer into `material`, so they are valid only while this object lives
    // unchanged. The order is by topic, not by line of the text.
    std::vector<const SngQuest*> Items() const {
        std::vector<const SngQuest*> out;
        for (const QuestTopic& t : material)
            for (const SngQuest& q : t)
                out.push_back(&q);
        return out;
    }
    std::vector<MaterialProblem> Problems(const std::vector<MaterialNote>& notes) const {
        std::vector<MaterialProblem> out;
        for (const MaterialNote& n : notes)
            out.push_back(n.problem);
        return out;
    }
};

// The material as Windows-1250 bytes; present: names the archive holds (any case).
inline Loaded LoadMaterialText(const AnsiString& text, const std::vector<std::string>& present = {}) {
    std::vector<AnsiString> have;
    for (const std::string& p : present)
        have.push_back(AnsiLowerCase(A(p)));
    // Installed before the loader is built, so that whatever its constructor reports is caught
    // too.
    Capture capture;
    // The lambda refers to `have`, which is declared earlier and so outlives the loader.
    MaterialLoader loader(text, [&have](const AnsiString& name) {
        const AnsiString lower = AnsiLowerCase(name);
        for (const AnsiString& h : have)
            if (h == lower) return true;
        return false;
    });
    Loaded out;
    out.result = loader.LoadMaterial(out.material, out.sounds, out.pictures);
    out.rejected = loader.Rejected();
    out.warnings = loader.Warnings();
    out.boxes = capture.boxes;
    return out;
}

inline Loaded LoadUtf8(const std::string& utf8, const std::vector<std::string>& present = {}) {
    return LoadMaterialText(A(utf8), present);
}

} // namespace adv
