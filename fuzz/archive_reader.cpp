// Opens an archive made of the fuzzer's bytes, looks every entry up again by its name (and in
// capitals), reads every entry and streams the text entry. Any crash or stray read is a
// finding; refused records are expected.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/FixedNames.h"
#include "archive/MemIStream.h"
#include "archive/ResDatFile.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string& ArchivePath() {
    static const std::string path = [] {
        // In memory where the system has it: a file per input on disk is most of the cost.
        std::string pattern =
            std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quimbel-fuzz-archive-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ArchivePath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    RESDATFILE reader(path);
    if (reader.error() != 0) std::abort(); // the file exists and is readable
    std::vector<uint8_t> buffer;
    for (int i = 0; i < reader.count(); ++i) {
        const FILEENTRY& e = reader.entry(i);
        if (e.offset < 0 || e.size < 0 || int64_t(e.offset) + e.size > int64_t(size)) std::abort();
        const int found = reader.findEntry(AnsiUpperCase(e.name));
        if (found < 0 || reader.entry(found).name != e.name) std::abort();
        buffer.resize(size_t(e.size));
        if (!reader.readEntry(i, buffer.data())) std::abort();
        if (reader.entryDuration(i) < 0) std::abort();
    }
    memistream text(reader, "quimbel.txt");
    char line[1000];
    while (text.stream().getline(line, sizeof line)) {
    }
    reader.findEntry(kSpeakerPicture);
    return 0;
}
