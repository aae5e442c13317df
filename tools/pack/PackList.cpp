// quimbel-pack list and extract: the directory as the module's reader holds it, one entry's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/ResDatFile.h"
#include "platform/rtl/SysUtils.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackRecords.h"
#include "tools/pack/PackText.h"

namespace {

// The reader reports a failed open through error() and does not throw, so both commands call this
// before they look at the directory. The message quotes the path as it was typed.
void OpenOrFail(const RESDATFILE& archive, const std::string& path) {
    if (archive.error() != 0) throw CPackError("cannot open the archive '" + path + "'");
}

} // namespace

int PackList(const std::string& path, bool json) {
    RESDATFILE archive(PathForArchive(path));
    OpenOrFail(archive, path);
    if (json) {
        nlohmann::json entries = nlohmann::json::array();
        // Names must be converted to UTF-8 first, because nlohmann's dump throws on a string that
        // is not valid UTF-8.
        for (const FILEENTRY& e : archive.directory())
            entries.push_back(
                {{"name", Utf8(e.name)}, {"kind", e.kind}, {"offset", e.offset}, {"size", e.size}});
        std::cout << JsonPrintable(entries.dump(2)) << '\n';
    } else {
        std::printf("%4s %10s %10s  %s\n", "kind", "offset", "size", "name");
        for (const FILEENTRY& e : archive.directory())
            std::printf("%4u %10d %10d  %s\n", unsigned(e.kind), e.offset, e.size,
                        Printable(Utf8(e.name)).c_str());
        std::printf("%d entries\n", archive.count());
    }
    // Refusals and duplicates go to stderr, so the JSON on stdout stays parseable. They do not
    // change the exit code either.
    for (const RESDATREJECT& r : archive.rejected())
        std::fprintf(stderr, "quimbel-pack: %s\n", Printable(RefusalText(archive, r)).c_str());
    for (const AnsiString& name : DuplicateNames(archive))
        std::fprintf(stderr, "quimbel-pack: the name %s is in the directory more than once\n",
                     Printable(Utf8(name)).c_str());
    return 0;
}

int PackExtract(const std::string& path, const std::string& name, const std::string& outFile) {
    RESDATFILE archive(PathForArchive(path));
    OpenOrFail(archive, path);

    AnsiString wanted;
    if (!ConvertUtf8Name(name, wanted))
        throw CPackError("the name '" + name + "' has characters that Windows-1250 cannot hold");
    // On the command line "/" is the natural separator; the archive uses "\".
    AnsiString backslashed = wanted;
    // Windows-1250 has one byte per character, so a plain byte replacement cannot hit the middle
    // of a letter: "wav/quimp/a.wav" becomes "wav\quimp\a.wav".
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    // The name as typed goes first, so an entry whose name really contains "/" can still be
    // reached.
    int index = archive.findEntry(wanted);
    if (index < 0) index = archive.findEntry(backslashed);
    if (index < 0) {
        const AnsiString lower = AnsiLowerCase(wanted), lowerBackslashed = AnsiLowerCase(backslashed);
        // Tells an entry that was refused from one that is not there. The comparison is exact
        // against lower-cased spellings, so it relies on the reader keeping refused names in lower
        // case.
        for (const RESDATREJECT& r : archive.rejected())
            if (!r.name.empty() && (r.name == lower || r.name == lowerBackslashed))
                throw CPackError("the entry '" + name + "' cannot be read: " + ResRejectReasonText(r.reason));
        throw CPackError("no entry '" + name + "' in the archive");
    }

    // Copied in pieces: an entry may be as large as the file allows (2 GiB), its data sparse.
    const FILEENTRY& e = archive.entry(index);
    std::FILE* in = platform::OpenFile(AnsiString(PathForArchive(path)), "rb");
    if (in == nullptr || std::fseek(in, e.offset, SEEK_SET) != 0) {
        if (in != nullptr) std::fclose(in);
        throw CPackError("the entry '" + name + "' cannot be read from the archive");
    }
    // Opened only once the entry is found and the input positioned, because "wb" empties an
    // existing file and a mistyped name must not cost the user one.
    std::FILE* out = outFile.empty() ? stdout : std::fopen(outFile.c_str(), "wb");
    if (out == nullptr) {
        std::fclose(in);
        throw CPackError("cannot write '" + outFile + "'");
    }
    std::vector<char> piece(1 << 16);
    // A size of zero or less skips the loop and gives an empty output. Otherwise 150000 bytes go
    // out as pieces of 65536, 65536 and 18928.
    int64_t left = e.size > 0 ? e.size : 0;
    bool readFailed = false, writeFailed = false;
    while (left > 0 && !readFailed && !writeFailed) {
        const size_t want = size_t(std::min<int64_t>(left, int64_t(piece.size())));
        const size_t got = std::fread(piece.data(), 1, want, in);
        readFailed = got != want; // the file was cut after the directory was read
        writeFailed = std::fwrite(piece.data(), 1, got, out) != got;
        left -= int64_t(got);
    }
    std::fclose(in);
    // The close or flush stands left of the "||" so that it runs even after a failed write. It can
    // also be the first to report an error, since buffered bytes may reach the disk only here.
    // Standard output is flushed but stays open.
    writeFailed = (outFile.empty() ? std::fflush(out) : std::fclose(out)) != 0 || writeFailed;
    if (readFailed) {
        if (!outFile.empty()) std::remove(outFile.c_str()); // no half an entry left behind
        throw CPackError("the entry '" + name + "' cannot be read from the archive");
    }
    if (writeFailed)
        throw CPackError(outFile.empty() ? "cannot write to standard output"
                                         : "cannot write '" + outFile + "'");
    return 0;
}
