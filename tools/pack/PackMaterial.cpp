/*
 * Turns an author's folder into what the pack commands work with: the loaded material, the entry
 * names of the files below the folder, and the sounds the material calls for. Names go both ways:
 * the folder walk joins path parts with "\" and lower-cases them, and EntryFile splits such a name
 * back into a path. Sound names are derived from an item's words, so editing a sentence also
 * changes which file is expected. Failures that concern the whole folder or file are thrown as
 * CPackError.
 */
#include "tools/pack/PackMaterial.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/rtl/SysUtils.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackText.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"

namespace fs = std::filesystem;

namespace {

// Joins the first count words, so {"Ala", "ma", "kota"} with a count of 2 gives "Ala ma". The
// count must not exceed the number of words.
std::string Spoken(const std::vector<AnsiString>& words, size_t count) {
    AnsiString text;
    for (size_t i = 0; i < count; ++i)
        text += (i ? " " : "") + words[i];
    return Utf8(text);
}

// Applies to each folder or file name by itself, not to the whole path.
constexpr size_t kMaxFileNameBytes = 255;

} // namespace

CLoadedMaterial LoadMaterialFile(const fs::path& file, MaterialLoader::TEntryLookup hasEntry) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CPackError("cannot read the material '" + file.string() + "'");
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AnsiString text;
    std::string problem;
    if (!ConvertUtf8Text(utf8, text, problem))
        throw CPackError("'" + file.string() + "', " + problem + " (the material must be UTF-8)");

    CMemoryLogSink log;
    // The sink is a local object, so the previous one must be back in place before this function
    // returns.
    CLogSink* previousSink = SetLogSink(&log);
    TModuleMessageBoxHook previousHook = SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) {});
    CLoadedMaterial out;
    std::vector<AnsiString> soundNames, pictureNames;
    MaterialLoader loader(text, std::move(hasEntry));
    loader.LoadMaterial(out.material, soundNames, pictureNames);
    SetModuleMessageBoxHook(std::move(previousHook));
    SetLogSink(previousSink);
    out.rejected = loader.Rejected();
    out.warnings = loader.Warnings();
    return out;
}

std::vector<std::pair<AnsiString, fs::path>> EntryFilesBelow(const fs::path& dir) {
    std::vector<std::pair<AnsiString, fs::path>> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw CPackError("'" + dir.string() + "' is not a folder");
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name;
        // Built from path parts, so the disk's own separator never gets into the name:
        // wav/quimp/A.wav below dir becomes "wav\quimp\A.wav" and is lower-cased below.
        for (const fs::path& part : it->path().lexically_relative(dir))
            name += (name.empty() ? "" : "\\") + part.string();
        AnsiString converted;
        if (ConvertUtf8Name(name, converted)) files.emplace_back(AnsiLowerCase(converted), it->path());
    }
    // A walk that broke off must not pass for a complete list, or callers would take existing
    // files for missing ones.
    if (ec) throw CPackError("cannot read below '" + dir.string() + "': " + ec.message());
    return files;
}

std::set<AnsiString> EntryNamesBelow(const fs::path& dir) {
    std::set<AnsiString> names;
    for (const auto& entry : EntryFilesBelow(dir))
        names.insert(entry.first);
    return names;
}

std::vector<CNeededSound> NeededSounds(const QuestSet& material) {
    std::vector<CNeededSound> out;
    std::set<AnsiString> seen;
    auto add = [&](const AnsiString& folder, const SngQuest& item, size_t count) {
        const AnsiString name = SoundName(folder, JoinForSound(item.words, count));
        // Names that differ only in letter case count as one sound; the first spelling met is
        // kept.
        if (seen.insert(AnsiLowerCase(name)).second)
            out.push_back({name, Spoken(item.words, count), item.group});
    };
    for (const QuestTopic& topic : material)
        for (const SngQuest& item : topic) {
            if (item.words.empty()) continue;
            add(kSentenceSoundFolder, item, item.words.size());
            // Gaps are zero-based word positions: with four words and the single gap 3, the prompt
            // is the first three words. A one-word sentence gets no prompt, as nothing would be
            // left to say.
            const bool singleFinal = item.gaps.size() == 1 && size_t(item.gaps[0]) == item.words.size() - 1;
            if (singleFinal && item.words.size() > 1) add(kFinalWordSoundFolder, item, item.words.size() - 1);
        }
    return out;
}

fs::path EntryFile(const fs::path& dir, const AnsiString& name) {
    fs::path path = dir;
    size_t start = 0;
    while (true) {
        const size_t end = name.find('\\', start);
        const AnsiString piece = name.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
        const std::string utf8 = Utf8(piece);
        // Keeps the result below dir: ".." would climb out, and appending a part that starts with
        // "/" would replace the path built so far. An empty name and a trailing "\" both end up
        // here as an empty piece.
        if (piece.empty() || piece == "." || piece == ".." || piece.find('/') != AnsiString::npos ||
            piece.find('\0') != AnsiString::npos)
            throw CPackError("\"" + Utf8(name) +
                             "\" cannot be a file name (an empty part, \".\", \"..\" or \"/\")");
        // Measured after conversion, since one Windows-1250 letter can take several bytes in
        // UTF-8: 130 times "ł" is 260 bytes and is refused.
        if (utf8.size() > kMaxFileNameBytes)
            throw CPackError("\"" + Utf8(name) + "\" is longer than a file name may be (" +
                             std::to_string(utf8.size()) + " bytes, at most 255)");
        path /= fs::path(utf8); // file names on disk are UTF-8
        // Must come before the next step: npos + 1 wraps to 0 and the loop would start over.
        if (end == AnsiString::npos) break;
        start = end + 1;
    }
    return path;
}
