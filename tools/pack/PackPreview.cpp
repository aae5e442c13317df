// quimbel-pack preview ARCHIVE OUTDIR: every item's task screen as the patient will see it, one
// PNG each, from the headless host. Each item runs alone: an archive of its one material line,
// its pictures and the bitmaps of the control bar, in a folder with a copy of the host, the
// module and the platform library (the module finds its archive beside the running host).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "archive/ResDatFile.h"
#include "archive/ResDatWriter.h"
#include "data/MaterialLoader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ExePath.h"
#include "tools/media/ToolProcess.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackText.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"

namespace fs = std::filesystem;

namespace {

// The settings panel's controls that choose an item's group and level.
struct GroupControls {
    const char* code;
    const char* check;
    const char* level;
};
constexpr GroupControls kGroups[] = {
    {"PDST", "QuimbelCkPoziom", "QuimbelEPoziom"},
    {"DPOR", "QuimbelCkPorownania", "QuimbelVantrelEPoziomPor"},
    {"DPOW", "QuimbelCkPowiedzenia", "QuimbelVantrelEPoziomPow"},
    {"DPRZ", "QuimbelCkPrzyslowia", "QuimbelVantrelEPoziomPrz"},
};

// Answer is the state in which the sentence, its gaps and pictures wait for the patient.
constexpr int kAnswerState = 3;

struct PreviewItem {
    AnsiString line; // the material line, Windows-1250
    SngQuest item;
    std::string shot; // file name without .png
};

// The material's lines the way the loader splits them, each loaded alone: a line that makes
// one item is a task to preview.
std::vector<PreviewItem> ItemsOf(const AnsiString& text) {
    const char lineEnd = text.find('\n') != AnsiString::npos ? '\n' : '\r';
    std::vector<PreviewItem> out;
    CMemoryLogSink log;
    CLogSink* previousSink = SetLogSink(&log);
    TModuleMessageBoxHook previousHook = SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) {});
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(lineEnd, start);
        if (end == AnsiString::npos) end = text.size();
        const AnsiString line = text.substr(start, end - start);
        start = end + 1;
        MaterialLoader loader(line, [](const AnsiString&) { return false; });
        QuestSet material;
        std::vector<AnsiString> sounds, pictures;
        loader.LoadMaterial(material, sounds, pictures);
        for (const QuestTopic& topic : material)
            for (const SngQuest& item : topic)
                out.push_back({line, item, ""});
    }
    SetModuleMessageBoxHook(std::move(previousHook));
    SetLogSink(previousSink);
    for (size_t i = 0; i < out.size(); ++i) {
        char number[24];
        std::snprintf(number, sizeof number, "%03zu", i + 1);
        out[i].shot = std::string(number) + "-" + kGroups[out[i].item.group].code + "-" +
                      std::to_string(out[i].item.level);
    }
    return out;
}

std::vector<uint8_t> EntryBytes(RESDATFILE& archive, int index) {
    std::vector<uint8_t> bytes(size_t(std::max(0, archive.entry(index).size)));
    if (!archive.readEntry(index, bytes.data()))
        throw CPackError("cannot read '" + Utf8(archive.entry(index).name) + "'");
    return bytes;
}

// A hard link where the folders share a file system (the host must really lie in the folder: the
// module finds its archive beside the running executable, symbolic links resolved), else a copy.
void CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (!ec) return;
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw CPackError("cannot copy '" + from.string() + "': " + ec.message());
}

class ScratchRoot {
public:
    ScratchRoot() {
        std::string pattern = (fs::temp_directory_path() / "quimbel-preview-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw CPackError("cannot create a temporary folder");
        m_path = pattern;
    }
    ~ScratchRoot() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

int PackPreview(const std::string& archivePath, const std::string& outDir, const std::string& screen,
                const std::string& hostPath, unsigned jobs) {
    RESDATFILE archive(PathForArchive(archivePath));
    if (archive.error() != 0) throw CPackError("cannot open the archive '" + archivePath + "'");
    const int material = archive.findEntry(kMaterialEntryName);
    if (material < 0) throw CPackError("the archive has no material entry \"Quimbel.txt\"");
    const std::vector<uint8_t> text = EntryBytes(archive, material);
    const std::vector<PreviewItem> items = ItemsOf(AnsiString(text.begin(), text.end()));

    const fs::path host =
        hostPath.empty()
            ? fs::path(platform::ToOsPath(ExtractFilePath(platform::ExecutablePath()))) / "ostrelka-host"
            : fs::path(hostPath);
    const fs::path bin = host.parent_path();
    for (const fs::path& p : {host, bin / "kyr_Quimbel.so", bin / "libplatform.so"})
        if (!fs::exists(p))
            throw CPackError("'" + p.string() + "' is not there: build the host, or give --host");
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) throw CPackError("cannot create '" + outDir + "': " + ec.message());
    const fs::path out = fs::absolute(outDir);

    // What every item's archive holds besides its line: the control bar's bitmaps.
    std::vector<int> fixed;
    for (int i = 0; i < archive.count(); ++i)
        if (archive.entry(i).name.rfind("std\\", 0) == 0 && ExtractFileExt(archive.entry(i).name) == ".bmp")
            fixed.push_back(i);

    ScratchRoot scratch;
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    std::mutex lock;
    std::vector<fs::path> freeSlots;
    for (unsigned s = 0; s < jobs; ++s) {
        const fs::path slot = scratch.path() / std::to_string(s);
        fs::create_directories(slot);
        CopyFile(host, slot / "ostrelka-host");
        CopyFile(bin / "kyr_Quimbel.so", slot / "kyr_Quimbel.so");
        CopyFile(bin / "libplatform.so", slot / "libplatform.so");
        freeSlots.push_back(slot);
    }

    std::vector<std::string> failures;
    const bool tty = ::isatty(STDERR_FILENO) != 0;
    toolmedia::RunParallel(
        items.size(), jobs,
        [&](size_t i) {
            const PreviewItem& p = items[i];
            fs::path slot;
            CResDatWriter writer;
            {
                std::lock_guard<std::mutex> guard(lock);
                slot = freeSlots.back();
                freeSlots.pop_back();
                // The reader is shared: its seek and read are one step under the lock.
                writer.Add(kMaterialEntryName, rkText, std::vector<uint8_t>(p.line.begin(), p.line.end()));
                for (int f : fixed)
                    writer.Add(archive.entry(f).name, rkUnknown, EntryBytes(archive, f));
                for (const AnsiString& picture : p.item.pictures) {
                    const int at = archive.findEntry(picture);
                    if (at >= 0 && std::find(fixed.begin(), fixed.end(), at) == fixed.end()) {
                        try {
                            writer.Add(picture, rkUnknown, EntryBytes(archive, at));
                        } catch (const EResDatWrite&) {
                            // the same picture for two gaps: once is enough
                        }
                    }
                }
            }
            std::string failure;
            try {
                writer.WriteToFile(platform::FromOsPath((slot / "kyr_Quimbel.dat").string()));
                const GroupControls& g = kGroups[p.item.group];
                std::string script;
                for (const GroupControls& other : kGroups)
                    if (&other != &g) script += std::string("set ") + other.check + " 0\n";
                script += std::string("set ") + g.check + " 1\n";
                script += std::string("set ") + g.level + " " + std::to_string(p.item.level) + "\n";
                script += "start\nuntil state " + std::to_string(kAnswerState) + " max 600\nshot " + p.shot +
                          "\nkey Esc\nend max 600\n";
                const fs::path scriptFile = slot / "preview.txt";
                std::ofstream(scriptFile) << script;
                const toolmedia::ProgramRun run = toolmedia::RunProgram(
                    {(slot / "ostrelka-host").string(), "--headless", "--script", scriptFile.string(),
                     "--screen", screen, "--screenshots", out.string()});
                if (run.exit != 0 || !fs::exists(out / (p.shot + ".png")))
                    failure =
                        p.shot + " (" + Utf8(p.item.TextForm()) + "): " +
                        (run.output.empty() ? "no picture" : run.output.substr(run.output.rfind('\n') + 1));
            } catch (const std::exception& e) {
                failure = p.shot + ": " + e.what();
            }
            std::lock_guard<std::mutex> guard(lock);
            freeSlots.push_back(slot);
            if (!failure.empty()) failures.push_back(failure);
        },
        [&](size_t done) {
            if (tty) std::fprintf(stderr, "\rquimbel-pack: %zu/%zu task screens", done, items.size());
        });
    if (tty && !items.empty()) std::fputc('\n', stderr);

    // Which picture shows which item.
    std::ofstream index(out / "index.txt", std::ios::binary);
    for (const PreviewItem& p : items)
        index << p.shot << ".png\t" << Utf8(p.item.TextForm()) << '\n';
    std::fprintf(stderr, "quimbel-pack: %zu task screens (%zu failed) in %s, listed in index.txt\n",
                 items.size(), failures.size(), out.string().c_str());
    for (const std::string& f : failures)
        std::fprintf(stderr, "quimbel-pack: no task screen for %s\n", f.c_str());
    return failures.empty() ? 0 : kPackFailure;
}
