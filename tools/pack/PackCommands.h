#pragma once
// The commands of quimbel-pack. Paths and names arrive in UTF-8 from the command line.
// Each returns the process's exit code; a failure that ends the command raises CPackError,
// which the caller writes to standard error.
#include <stdexcept>
#include <string>

class CPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error; // message in UTF-8
};

// Exit code of a command that failed (unreadable archive, bad arguments, write failure).
inline constexpr int kPackFailure = 2;

// How create treats media. Raw: every file's bytes as they are, texts included. KeepMedia: texts
// converted, pictures and sounds as they are (a PNG is still converted, an undecodable picture
// still refused). Fit: large JPEGs shrunk to 1024 pixels on their long side, WAVs in another
// format converted to 44,100 Hz 16-bit mono, PNGs converted to JPEG.
enum class TCreateMedia { Fit, KeepMedia, Raw };
int PackCreate(const std::string& dir, const std::string& out, TCreateMedia media);
// Speaks the missing sentence and prompt sounds of DIR's material into DIR (jobs 0: one per
// processor); prune removes sentence and prompt sounds no item names. 0 when every sound is
// there, kPackFailure when some could not be made.
int PackVoice(const std::string& dir, unsigned jobs, bool prune);
int PackList(const std::string& archive, bool json);
// outFile empty: standard output.
int PackExtract(const std::string& archive, const std::string& name, const std::string& outFile);
// 0 when the material loaded and no line was rejected, 1 otherwise.
int PackCheck(const std::string& archive, bool json);
// Renders every item's task screen with the headless host (hostPath empty: ostrelka-host beside
// this program) at screen "WxH" into OUTDIR as PNGs, with index.txt naming each one's item.
// 0 when every item gave its picture, kPackFailure otherwise.
int PackPreview(const std::string& archive, const std::string& outDir, const std::string& screen,
                const std::string& hostPath, unsigned jobs);
