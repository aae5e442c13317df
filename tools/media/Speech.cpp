#include "tools/media/Speech.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "platform/media/Wav.h"
#include "tools/media/ToolProcess.h"

namespace fs = std::filesystem;

namespace toolmedia {

namespace {

// Slower than espeak-ng's default: the listeners are people with aphasia.
constexpr const char* kWordsPerMinute = "140";

// A temporary file that is removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& suffix) {
        std::string pattern = (fs::temp_directory_path() / "quimbel-XXXXXX").string() + suffix;
        const int fd = ::mkstemps(pattern.data(), int(suffix.size()));
        if (fd < 0) throw ESoundTool("cannot create a temporary file");
        ::close(fd);
        m_path = pattern;
    }
    ~TempFile() {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void Check(const ProgramRun& run, const std::string& what) {
    if (run.exit != 0)
        throw ESoundTool(what + " failed" + (run.output.empty() ? std::string() : ": " + run.output));
}

// sox writes beside the target and the result is renamed into place, so that an interrupted
// build never leaves half a sound that a later run would take as done. -R: sox's dither (and
// any other randomness) starts from the same seed, so the same input gives the same bytes and
// the same content the same archive.
void SoxInto(std::vector<std::string> input, const std::vector<std::string>& effects, const fs::path& out) {
    const fs::path part = out.parent_path() / ("." + out.filename().string() + ".part");
    std::vector<std::string> argv = {"sox", "-R"};
    argv.insert(argv.end(), input.begin(), input.end());
    argv.insert(argv.end(),
                {"-r", "44100", "-b", "16", "-c", "1", "-e", "signed-integer", "-t", "wav", part.string()});
    argv.insert(argv.end(), effects.begin(), effects.end());
    const ProgramRun run = RunProgram(argv);
    std::error_code ec;
    if (run.exit != 0) fs::remove(part, ec);
    Check(run, "sox (" + out.filename().string() + ")");
    fs::rename(part, out, ec);
    if (ec) {
        fs::remove(part, ec);
        throw ESoundTool("cannot write " + out.string());
    }
}

} // namespace

void RequireSoundTools(bool speech) {
    if (speech && !ProgramOnPath("espeak-ng"))
        throw ESoundTool(
            "espeak-ng is not installed (Debian package espeak-ng; scripts/setup.sh installs it)");
    if (!ProgramOnPath("sox"))
        throw ESoundTool("sox is not installed (Debian package sox; scripts/setup.sh installs it)");
}

void SpeakPolish(const std::string& utf8Text, const fs::path& out) {
    TempFile text(".txt");
    {
        std::ofstream file(text.path(), std::ios::binary);
        file << utf8Text << '\n';
        if (!file) throw ESoundTool("cannot write a temporary file");
    }
    TempFile speech(".wav");
    Check(RunProgram({"espeak-ng", "-v", "pl", "-s", kWordsPerMinute, "-f", text.path().string(), "-w",
                      speech.path().string()}),
          "espeak-ng");
    SoxInto({"-t", "wav", speech.path().string()}, {}, out);
}

void ConvertToModuleWav(const fs::path& in, const fs::path& out) {
    SoxInto({in.string()}, {}, out);
}

void SynthesiseWav(const std::vector<std::string>& effects, const fs::path& out) {
    SoxInto({"-n"}, effects, out);
}

bool IsModuleWav(const uint8_t* data, size_t size) {
    const auto info = platform::ParseWav(data, size);
    return info && info->sampleRate == 44100 && info->bitsPerSample == 16 && info->channels == 1;
}

std::string DescribeWav(const uint8_t* data, size_t size) {
    const auto info = platform::ParseWav(data, size);
    if (!info) return "not a PCM WAV";
    return std::to_string(info->sampleRate) + " Hz, " + std::to_string(info->bitsPerSample) + "-bit, " +
           (info->channels == 1 ? std::string("mono") : std::to_string(info->channels) + " channels");
}

} // namespace toolmedia
