// quimbel-pack check: loads the material with the module's own loader and reports what the
// module would do with it. The log stays in memory and message boxes are collected, so a
// check creates no folder, writes and deletes no file and never waits for a click.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/FixedNames.h"
#include "archive/ResDatFile.h"
#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/media/Wav.h"
#include "platform/rtl/SysUtils.h"
#include "tools/media/Speech.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackRecords.h"
#include "tools/pack/PackText.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"

using nlohmann::json;

namespace {

// The json library's dump throws on invalid UTF-8, so names are converted on the way in. Starting
// from array() makes an empty list print as [] and not as null.
json Utf8List(const std::vector<AnsiString>& list) {
    json out = json::array();
    for (const AnsiString& s : list)
        out.push_back(Utf8(s));
    return out;
}

// Names of the list that the archive lacks, each once, in the order of first mention.
std::vector<AnsiString> Absent(const RESDATFILE& archive, const std::vector<AnsiString>& names) {
    std::vector<AnsiString> absent;
    // Holds lower-cased names, so that spellings differing in case count as one: "A.wav" and
    // "a.wav", both missing, give just "A.wav". The insert is tried only for names the archive
    // lacks.
    std::set<AnsiString> seen;
    for (const AnsiString& name : names)
        if (archive.findEntry(name) < 0 && seen.insert(AnsiLowerCase(name)).second) absent.push_back(name);
    return absent;
}

// The JSON form of the loader's notes; NoteLines makes the text form of the same list.
json Notes(const std::vector<MaterialNote>& notes) {
    json out = json::array();
    for (const MaterialNote& n : notes)
        out.push_back({{"line", n.line}, {"text", Utf8(n.text)}, {"reason", MaterialProblemText(n.problem)}});
    return out;
}

// One entry with a finished English reason. The same type serves failures and mere warnings; the
// list it is put into tells them apart.
struct BadMedium {
    AnsiString name;
    std::string reason;
};

// Runs every picture and sound through the decoder the module would use for it. A sound that
// plays but is not 44,100 Hz 16-bit mono gets a warning: the module takes a sound's length from
// its size as if it were, and would cut it short or wait too long.
void CheckMedia(RESDATFILE& archive, std::vector<BadMedium>& bad, std::vector<BadMedium>& warnings) {
    for (int i = 0; i < archive.count(); ++i) {
        const FILEENTRY& e = archive.entry(i);
        // The extension is compared as it stands, without folding, and so relies on the archive
        // holding its names in lower case.
        const AnsiString ext = ExtractFileExt(e.name);
        const bool jpeg = ext == ".jpg" || ext == ".jpeg";
        const bool bmp = ext == ".bmp";
        const bool wav = ext == ".wav";
        if (!jpeg && !bmp && !wav) continue;
        const int32_t cap = wav ? kMaxSoundEntryBytes : kMaxPictureEntryBytes;
        // The size from the directory is tested before a buffer of that size is allocated. Such an
        // entry gets this one finding and is never decoded.
        if (e.size > cap) { // the module does not read it either
            bad.push_back({e.name, "larger than any " + std::string(wav ? "sound" : "picture") +
                                       " the module reads (" + std::to_string(e.size) + " bytes, at most " +
                                       std::to_string(cap) + "): not read"});
            continue;
        }
        // A negative size becomes an empty buffer; cast directly to size_t it would ask for an
        // enormous one.
        std::vector<uint8_t> bytes(static_cast<size_t>(e.size > 0 ? e.size : 0));
        if (!archive.readEntry(i, bytes.data())) {
            bad.push_back({e.name, "cannot be read from the archive"});
            continue;
        }
        try {
            // The decoded picture is thrown away: what matters is whether the decoder raises
            // EInvalidGraphic. ParseWav reports failure by its result instead, so sounds have
            // their own branches. An entry ends up in at most one of the two lists.
            if (jpeg)
                platform::DecodeJpeg(bytes.data(), bytes.size());
            else if (bmp)
                platform::DecodeBmp(bytes.data(), bytes.size());
            else if (!platform::ParseWav(bytes.data(), bytes.size()))
                bad.push_back({e.name, "not a RIFF WAVE of PCM sound (mono or stereo, 8 or 16 bit)"});
            else if (!toolmedia::IsModuleWav(bytes.data(), bytes.size()))
                warnings.push_back(
                    {e.name, toolmedia::DescribeWav(bytes.data(), bytes.size()) +
                                 ", not 44100 Hz, 16-bit, mono: its length will be taken wrongly "
                                 "(quimbel-pack create converts it)"});
        } catch (const EInvalidGraphic& x) {
            // Other exceptions are not turned into findings; they leave the check and end it as a
            // failed command.
            bad.push_back({e.name, std::string(jpeg ? "JPEG" : "bitmap") + " not decodable: " + x.what()});
        }
    }
}

// Restores the log sink and the message box hook however the check ends.
class CaptureScope {
public:
    // The sink and the hook both keep the address of this object, so it must stay in place while
    // they are installed. The hook looks at boxes each time it is called, which lets ItemJson
    // redirect messages by changing the pointer alone.
    CaptureScope() {
        m_previousSink = SetLogSink(&log);
        m_previousHook = SetModuleMessageBoxHook(
            [this](const AnsiString& text, const AnsiString&) { boxes->push_back(text); });
    }
    // Runs before the members are destroyed, so neither the log nor the hook can reach a list that
    // is gone.
    ~CaptureScope() {
        SetModuleMessageBoxHook(std::move(m_previousHook));
        SetLogSink(m_previousSink);
    }
    CMemoryLogSink log;
    std::vector<AnsiString> loaderBoxes;
    std::vector<AnsiString>* boxes = &loaderBoxes; // where the next boxes go

private:
    CLogSink* m_previousSink = nullptr;
    TModuleMessageBoxHook m_previousHook;
};

// Every line of the text report goes through here: names and texts come from the archive, and
// a terminal would act on their control characters.
__attribute__((format(printf, 1, 2))) void Print(const char* format, ...) {
    // Formats twice: the first pass only measures, the second writes. The first uses up args,
    // hence the copy.
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives a negative n and so an empty text, which prints nothing.
    std::string text(size_t(n > 0 ? n : 0), '\0');
    // The extra byte is for the terminating zero, which falls on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    // Cleaned after formatting, so that the inserted names are covered too. fputs takes the text
    // as it is, so a percent sign in a name is not read as a format.
    std::fputs(Printable(text, true).c_str(), stdout);
}

// The heading with its count appears for an empty list too, as "Bad media: 0"; callers that want
// silence test for emptiness themselves.
void PrintList(const char* title, const std::vector<std::string>& lines) {
    Print("%s: %zu\n", title, lines.size());
    for (const std::string& l : lines)
        Print("  %s\n", l.c_str());
}

// Each element must be a JSON string, since get throws a type error for anything else.
std::string Joined(const json& list, const char* separator) {
    std::string out;
    for (const json& s : list) {
        if (!out.empty()) out += separator;
        out += s.get<std::string>();
    }
    return out;
}

// Everything a check found, gathered before either report is written.
struct CheckFindings {
    // 0 means the material was loaded, and any other value is reported as no material. It starts
    // as a failure until LoadMaterial has answered.
    int loadResult = 1;
    size_t itemCount = 0;
    // Items per group, in the order in which PrintText names the groups.
    size_t groupSizes[kQuestGroupCount] = {};
    json items = json::array();
    std::vector<AnsiString> missingSounds, missingPictures, missingFixed;
    std::vector<BadMedium> badMedia, mediaWarnings;
    // The refused directory records twice over: as objects for the JSON report here, as finished
    // lines for the text report below. RunCheck adds to both in the same step.
    json badRecords = json::array();
    std::vector<std::string> badRecordLines;
    std::vector<AnsiString> duplicates;
    std::vector<MaterialNote> rejected, warnings;
    std::vector<AnsiString> messages, log;
    // Failing the check (exit 1): no material, rejected lines. Reported beside: what else makes
    // the archive unreliable to the module.
    std::vector<std::string> problems, notices;
};

json ItemJson(const SngQuest& item, CaptureScope& capture) {
    json syllables = json::array();
    std::vector<AnsiString> syllableBoxes;
    // FirstSyllable may open message boxes. Collected in a list of their own, they are reported
    // with this item and stay out of the loader's messages.
    capture.boxes = &syllableBoxes;
    // A gap is an index into the item's words.
    for (int32_t g : item.gaps)
        syllables.push_back(Utf8(FirstSyllable(item.words[static_cast<size_t>(g)])));
    // The pointer has to leave syllableBoxes before that list ends with this function; otherwise
    // the next box would be written to a dead object.
    capture.boxes = &capture.loaderBoxes;
    return {{"group", item.group},
            {"level", item.level},
            {"text", Utf8(item.TextForm())},
            {"words", Utf8List(item.words)},
            {"gaps", item.gaps},
            {"answers", Utf8List(item.answers)},
            {"pictures", Utf8List(item.pictures)},
            {"promptText", Utf8(item.promptText)},
            {"promptSound", Utf8(item.promptSound)},
            {"sentenceText", Utf8(item.sentenceText)},
            {"sentenceSound", Utf8(item.sentenceSound)},
            {"expected", Utf8(ExpectedAnswer(item))},
            {"firstSyllables", syllables},
            {"noPictures", item.noPictures},
            {"syllableMessages", Utf8List(syllableBoxes)}};
}

// Loads the material as the module does and looks at everything else the archive holds.
CheckFindings RunCheck(RESDATFILE& archive) {
    CheckFindings f;
    // Set up before the first call that may log or open a box, so that nothing reaches a real log
    // or waits for a click.
    CaptureScope capture;
    // The data module's order: log folder, purge, material, resources (the first two do
    // nothing in memory, but the check follows the module step by step).
    CreateLogFolder(kLogName);
    PurgeOldLogs(kLogName);
    MaterialLoader loader(archive);
    QuestSet material;
    std::vector<AnsiString> soundNames, pictureNames;
    // Besides the items, the loader collects the sound and picture names the material mentions;
    // the searches for missing entries below work from these two lists.
    f.loadResult = loader.LoadMaterial(material, soundNames, pictureNames);
    const int materialIndex = archive.findEntry(kMaterialEntryName);
    // Looked at separately because CheckMedia skips entries that have no picture or sound
    // extension.
    if (materialIndex >= 0 && archive.entry(materialIndex).size > kMaxTextEntryBytes)
        f.badMedia.push_back({archive.entry(materialIndex).name,
                              "larger than any material the module reads (" +
                                  std::to_string(archive.entry(materialIndex).size) + " bytes, at most " +
                                  std::to_string(kMaxTextEntryBytes) + "): not read"});
    if (f.loadResult == 0) loader.CheckResources(soundNames, pictureNames);

    // Both limits are needed: material.size() for the set itself, kQuestGroupCount for the fixed
    // array groupSizes.
    for (size_t g = 0; g < material.size() && g < size_t(kQuestGroupCount); ++g) {
        f.groupSizes[g] = material[g].size();
        f.itemCount += material[g].size();
        for (const SngQuest& item : material[g])
            f.items.push_back(ItemJson(item, capture));
    }
    // The first two lists are what this material asks for, the third what the module needs under
    // any material.
    f.missingSounds = Absent(archive, soundNames);
    f.missingPictures = Absent(archive, pictureNames);
    f.missingFixed = Absent(archive, FixedEntryNames());
    CheckMedia(archive, f.badMedia, f.mediaWarnings);
    // Records the archive refused while reading its directory are not among its entries, so
    // CheckMedia has not seen them.
    for (const RESDATREJECT& r : archive.rejected()) {
        f.badRecords.push_back({{"record", r.record},
                                {"name", Utf8(r.name)},
                                {"reason", ResRejectReasonText(r.reason)},
                                {"lost", RecordsLost(archive, r)}});
        f.badRecordLines.push_back(RefusalText(archive, r));
    }
    f.duplicates = DuplicateNames(archive);
    f.rejected = loader.Rejected();
    f.warnings = loader.Warnings();
    // Copied after the items and media were examined, so that messages from all those steps are
    // included. capture itself ends with this function.
    f.messages = capture.loaderBoxes;
    f.log = capture.log.lines;

    // A missing material fails the check, while one that loads without an item is just a notice.
    // The else keeps an archive without material from being reported for both.
    if (f.loadResult != 0)
        f.problems.push_back("no material entry");
    else if (f.itemCount == 0)
        f.notices.push_back("the material holds no item");
    // Of the findings from here on, this one alone decides the exit code. One rejected line and
    // two broken pictures give exit 1 with the pictures under "Also"; the broken pictures alone
    // give exit 0.
    if (!f.rejected.empty()) f.problems.push_back("rejected lines");
    if (!f.badRecords.empty()) f.notices.push_back("directory records left out");
    if (!f.duplicates.empty()) f.notices.push_back("names in the directory more than once");
    if (!f.badMedia.empty()) f.notices.push_back("undecodable media");
    if (!f.mediaWarnings.empty()) f.notices.push_back("sounds in another format than 44,100 Hz 16-bit mono");
    return f;
}

json Named(const std::vector<BadMedium>& list) {
    json out = json::array();
    for (const BadMedium& b : list)
        out.push_back({{"name", Utf8(b.name)}, {"reason", b.reason}});
    return out;
}

// The problems and notices are not written out, but the exit code can be worked out from the
// report: it is 1 when materialFound is false or rejected is not empty.
json ReportJson(const CheckFindings& f) {
    return {
        {"materialFound", f.loadResult == 0},
        {"items", f.items},
        {"missingSounds", Utf8List(f.missingSounds)},
        {"missingPictures", Utf8List(f.missingPictures)},
        {"missingFixed", Utf8List(f.missingFixed)},
        {"badMedia", Named(f.badMedia)},
        {"mediaWarnings", Named(f.mediaWarnings)},
        {"badRecords", f.badRecords},
        {"duplicateNames", Utf8List(f.duplicates)},
        {"rejected", Notes(f.rejected)},
        {"warnings", Notes(f.warnings)},
        {"messages", Utf8List(f.messages)},
        {"log", Utf8List(f.log)},
    };
}

std::vector<std::string> Utf8Lines(const std::vector<AnsiString>& list) {
    std::vector<std::string> lines;
    for (const AnsiString& s : list)
        lines.push_back(Utf8(s));
    return lines;
}

std::vector<std::string> NoteLines(const std::vector<MaterialNote>& notes) {
    std::vector<std::string> lines;
    for (const MaterialNote& n : notes)
        lines.push_back("line " + std::to_string(n.line) + ": " + MaterialProblemText(n.problem) + ": " +
                        Utf8(n.text));
    return lines;
}

std::vector<std::string> NamedLines(const std::vector<BadMedium>& list) {
    std::vector<std::string> lines;
    for (const BadMedium& b : list)
        lines.push_back(Utf8(b.name) + ": " + b.reason);
    return lines;
}

// The separator depends on the text so far, so there is none before the first entry: "a" and "b"
// give "a, b".
std::string CommaJoined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& p : list)
        text += (text.empty() ? "" : ", ") + p;
    return text;
}

void PrintText(const CheckFindings& f) {
    if (f.loadResult != 0) Print("The archive has no material entry \"Quimbel.txt\".\n");
    // Indexed by group number in the loop below, so names and order must follow the groups, with
    // one name for each of kQuestGroupCount.
    static const char* const kGroupNames[] = {"PDST", "DPOR", "DPOW", "DPRZ"};
    Print("Items: %zu (", f.itemCount);
    // With sizes 3, 2, 2 and 0 the line reads "Items: 7 (PDST 3, DPOR 2, DPOW 2, DPRZ 0)".
    for (int g = 0; g < kQuestGroupCount; ++g)
        Print("%s%s %zu", g ? ", " : "", kGroupNames[g], f.groupSizes[g]);
    Print(")\n");
    // Reads back the objects that ItemJson built, so the keys must match there and here: on a
    // const object, operator[] does not add a missing key but requires it to exist.
    for (const json& item : f.items) {
        Print("  %s\n", item["text"].get<std::string>().c_str());
        Print("    expected: %s; first syllables: %s\n", item["expected"].get<std::string>().c_str(),
              Joined(item["firstSyllables"], ", ").c_str());
        // The prompt's sound decides for both: an item without one gets no line for its sentence
        // sound either.
        if (!item["promptSound"].get<std::string>().empty())
            Print("    prompt: %s; sentence: %s\n", item["promptSound"].get<std::string>().c_str(),
                  item["sentenceSound"].get<std::string>().c_str());
        for (const json& m : item["syllableMessages"])
            Print("    first syllable stops at an unknown character: %s\n", m.get<std::string>().c_str());
    }
    PrintList("Rejected lines", NoteLines(f.rejected));
    PrintList("Warnings", NoteLines(f.warnings));
    PrintList("Message boxes", Utf8Lines(f.messages));
    PrintList("Missing sounds", Utf8Lines(f.missingSounds));
    PrintList("Missing pictures", Utf8Lines(f.missingPictures));
    PrintList("Missing fixed resources", Utf8Lines(f.missingFixed));
    PrintList("Bad media", NamedLines(f.badMedia));
    // The next three headings appear only when there is something to list, unlike those above,
    // which also print a zero.
    if (!f.mediaWarnings.empty()) PrintList("Media warnings", NamedLines(f.mediaWarnings));
    if (!f.badRecords.empty()) PrintList("Directory records left out", f.badRecordLines);
    if (!f.duplicates.empty()) PrintList("Names in the directory more than once", Utf8Lines(f.duplicates));
    PrintList("Log", Utf8Lines(f.log));
    // The result line follows problems alone and so agrees with the exit code; notices are added
    // after it without changing it.
    if (f.problems.empty())
        Print("Result: the material loads without rejected lines.\n");
    else
        Print("Result: problems found.\nProblems: %s\n", CommaJoined(f.problems).c_str());
    if (!f.notices.empty()) Print("Also: %s\n", CommaJoined(f.notices).c_str());
}

} // namespace

int PackCheck(const std::string& path, bool asJson) {
    RESDATFILE archive(PathForArchive(path));
    // Thrown before anything is printed. main turns it into kPackFailure, which keeps an
    // unreadable archive apart from a check that found problems.
    if (archive.error() != 0) throw CPackError("cannot open the archive '" + path + "'");
    const CheckFindings findings = RunCheck(archive);
    // The JSON goes out in one piece through JsonPrintable, while the text report is filtered line
    // by line in Print.
    if (asJson)
        std::cout << JsonPrintable(ReportJson(findings).dump(2)) << '\n';
    else
        PrintText(findings);
    // Notices alone still give 0.
    return findings.problems.empty() ? 0 : 1;
}
