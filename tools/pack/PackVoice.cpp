// quimbel-pack voice DIR: speech for every sentence and prompt sound the material of DIR names
// and DIR lacks, with espeak-ng's Polish voice, converted by sox to the module's format.
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tools/media/Speech.h"
#include "tools/media/ToolProcess.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackMaterial.h"
#include "tools/pack/PackText.h"

namespace fs = std::filesystem;

namespace {

// A bar on a terminal, redrawn in place; nothing until the end otherwise.
class VoiceProgress {
public:
    explicit VoiceProgress(size_t total) : m_total(total), m_tty(::isatty(STDERR_FILENO) != 0) {}
    void Update(size_t done) {
        // Besides sparing files and pipes the redraws, this keeps a total of zero away from the
        // division below.
        if (!m_tty || m_total == 0) return;
        constexpr int kWidth = 40;
        // Rounds down, so the bar is full only when all is done: 3 of 8 sounds fill 15 of the 40
        // places.
        const int filled = int(done * kWidth / m_total);
        std::fprintf(stderr, "\rquimbel-pack: [%s%s] %zu/%zu sounds",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(kWidth - filled), ' ').c_str(), done, m_total);
        std::fflush(stderr);
    }
    // Ends the bar's line, so the object must be gone before anything else is printed to stderr.
    ~VoiceProgress() {
        if (m_tty && m_total > 0) std::fputc('\n', stderr);
    }

private:
    size_t m_total;
    bool m_tty;
};

} // namespace

// Lists the files present, loads the material against that list, and makes a job for each needed
// sound without a file. The jobs then run in parallel, and pruning comes last. One sound's failure
// is noted and the others go on; the exit code reports it at the end.
int PackVoice(const std::string& dir, unsigned jobs, bool prune) {
    const fs::path root(dir);
    const std::set<AnsiString> present = EntryNamesBelow(root);
    const CLoadedMaterial loaded =
        LoadMaterialFile(root / kMaterialEntryName, [&present](const AnsiString& name) {
            // The set holds lower-cased names, so each lookup has to lower-case its own.
            return present.count(AnsiLowerCase(name)) > 0;
        });
    if (!loaded.rejected.empty())
        std::fprintf(stderr,
                     "quimbel-pack: %zu material lines rejected, no sounds for them (check names them)\n",
                     loaded.rejected.size());

    struct Job {
        CNeededSound sound;
        fs::path file;
    };
    std::vector<Job> jobsToDo;
    std::vector<std::string> failures;
    const std::vector<CNeededSound> needed = NeededSounds(loaded.material);
    for (const CNeededSound& sound : needed) {
        if (present.count(AnsiLowerCase(sound.name))) continue;
        try {
            jobsToDo.push_back({sound, EntryFile(root, sound.name)});
        } catch (const CPackError& e) {
            failures.push_back(e.what());
        }
    }
    // Taken before the workers start, as they add their own failures to the same list.
    const size_t unnamed = failures.size(); // names that cannot be files: no job was made
    // With nothing to speak, the command works on a machine without the sound tools.
    if (!jobsToDo.empty()) toolmedia::RequireSoundTools(true);

    // Guards only the failure list. The jobs are not changed while the workers run, so they are
    // read without a lock.
    std::mutex failuresLock;
    {
        // The inner block ends the progress bar before the summary is printed.
        VoiceProgress progress(jobsToDo.size());
        progress.Update(0);
        toolmedia::RunParallel(
            jobsToDo.size(), jobs,
            [&](size_t i) {
                const Job& job = jobsToDo[i];
                try {
                    std::error_code ec;
                    fs::create_directories(job.file.parent_path(), ec);
                    toolmedia::SpeakPolish(job.sound.spokenUtf8, job.file);
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> guard(failuresLock);
                    failures.push_back(Utf8(job.sound.name) + ": " + e.what());
                }
            },
            [&](size_t done) { progress.Update(done); });
    }

    size_t pruned = 0;
    if (prune) {
        // Sentence and prompt sounds no item names any more (an edited line leaves its old ones).
        std::set<AnsiString> wanted;
        // Built from all needed sounds, not just this run's jobs, or pruning would remove those
        // that were already there.
        for (const CNeededSound& sound : needed)
            wanted.insert(AnsiLowerCase(sound.name));
        for (const auto& [name, file] : EntryFilesBelow(root)) {
            // Both tests are for a prefix. Files outside the two sound folders, such as the
            // material itself, are never pruned.
            const bool sentenceOrPrompt =
                name.rfind(kSentenceSoundFolder, 0) == 0 || name.rfind(kFinalWordSoundFolder, 0) == 0;
            std::error_code ec;
            if (sentenceOrPrompt && !wanted.count(name) && fs::remove(file, ec)) ++pruned;
        }
    }

    // The failures include names that never became jobs, so those are added back. With 10 needed,
    // 4 there, 1 unusable name and 2 failed jobs, there are 5 jobs and 5 - 3 + 1 = 3 spoken.
    const size_t spoken = jobsToDo.size() - failures.size() + unnamed;
    std::fprintf(stderr, "quimbel-pack: %zu sounds the material needs, %zu were there, %zu spoken now",
                 needed.size(), needed.size() - jobsToDo.size() - unnamed, spoken);
    if (prune) std::fprintf(stderr, ", %zu no longer named removed", pruned);
    std::fprintf(stderr, "\n");
    for (const std::string& f : failures)
        std::fprintf(stderr, "quimbel-pack: no sound for %s\n", f.c_str());
    return failures.empty() ? 0 : kPackFailure;
}
