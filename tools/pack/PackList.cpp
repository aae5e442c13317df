// quimbel-pack list and extract: the directory as the module's reader holds it, one entry's bytes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/ResDatFile.h"
#include "platform/rtl/SysUtils.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackRecords.h"
#include "tools/pack/PackText.h"

namespace {

void OpenOrFail(const RESDATFILE& archive, const std::string& path) {
    if (archive.error() != 0) throw CPackError("cannot open the archive '" + path + "'");
}

} // namespace

int PackList(const std::string& path, bool json) {
    RESDATFILE archive(PathForArchive(path));
    OpenOrFail(archive, path);
    if (json) {
        nlohmann::json entries = nlohmann::json::array();
        for (const FILEENTRY& e : archive.directory())
            entries.push_back(
                {{"name", Utf8(e.name)}, {"kind", e.kind}, {"offset", e.offset}, {"size", e.size}});
        std::cout << entries.dump(2) << '\n';
    } else {
        std::printf("%4s %10s %10s  %s\n", "kind", "offset", "size", "name");
        for (const FILEENTRY& e : archive.directory())
            std::printf("%4u %10d %10d  %s\n", unsigned(e.kind), e.offset, e.size, Utf8(e.name).c_str());
        std::printf("%d entries\n", archive.count());
    }
    for (const RESDATREJECT& r : archive.rejected())
        std::fprintf(stderr, "quimbel-pack: %s\n", RefusalText(archive, r).c_str());
    for (const AnsiString& name : DuplicateNames(archive))
        std::fprintf(stderr, "quimbel-pack: the name %s is in the directory more than once\n",
                     Utf8(name).c_str());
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
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    int index = archive.findEntry(wanted);
    if (index < 0) index = archive.findEntry(backslashed);
    if (index < 0) {
        const AnsiString lower = AnsiLowerCase(wanted), lowerBackslashed = AnsiLowerCase(backslashed);
        for (const RESDATREJECT& r : archive.rejected())
            if (!r.name.empty() && (r.name == lower || r.name == lowerBackslashed))
                throw CPackError("the entry '" + name + "' cannot be read: " + ResRejectReasonText(r.reason));
        throw CPackError("no entry '" + name + "' in the archive");
    }

    const FILEENTRY& e = archive.entry(index);
    std::vector<char> bytes(static_cast<size_t>(e.size > 0 ? e.size : 0));
    if (!archive.readEntry(index, bytes.data()))
        throw CPackError("the entry '" + name + "' cannot be read from the archive");

    if (outFile.empty()) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            throw CPackError("cannot write to standard output");
        return 0;
    }
    std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw CPackError("cannot write '" + outFile + "'");
    return 0;
}
