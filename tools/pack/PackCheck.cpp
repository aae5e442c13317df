// quimbel-pack check: loads the material with the module's own loader and reports what the
// module would do with it. The log stays in memory and message boxes are collected, so a
// check creates no folder, writes and deletes no file and never waits for a click.
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/ResDatFile.h"
#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/media/Wav.h"
#include "platform/rtl/SysUtils.h"
#include "tools/pack/FixedResources.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackRecords.h"
#include "tools/pack/PackText.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"

using nlohmann::json;

namespace {

json Utf8List(const std::vector<AnsiString>& list) {
    json out = json::array();
    for (const AnsiString& s : list)
        out.push_back(Utf8(s));
    return out;
}

// Names of the list that the archive lacks, each once, in the order of first mention.
std::vector<AnsiString> Absent(const RESDATFILE& archive, const std::vector<AnsiString>& names) {
    std::vector<AnsiString> absent;
    std::set<AnsiString> seen;
    for (const AnsiString& name : names)
        if (archive.findEntry(name) < 0 && seen.insert(AnsiLowerCase(name)).second) absent.push_back(name);
    return absent;
}

json Notes(const std::vector<MaterialNote>& notes) {
    json out = json::array();
    for (const MaterialNote& n : notes)
        out.push_back({{"line", n.line}, {"text", Utf8(n.text)}, {"reason", MaterialProblemText(n.problem)}});
    return out;
}

struct BadMedium {
    AnsiString name;
    std::string reason;
};

// Runs every picture and sound through the decoder the module would use for it.
std::vector<BadMedium> CheckMedia(RESDATFILE& archive) {
    std::vector<BadMedium> bad;
    for (int i = 0; i < archive.count(); ++i) {
        const FILEENTRY& e = archive.entry(i);
        const AnsiString ext = ExtractFileExt(e.name);
        const bool jpeg = ext == ".jpg" || ext == ".jpeg";
        const bool bmp = ext == ".bmp";
        const bool wav = ext == ".wav";
        if (!jpeg && !bmp && !wav) continue;
        std::vector<uint8_t> bytes(static_cast<size_t>(e.size > 0 ? e.size : 0));
        if (!archive.readEntry(i, bytes.data())) {
            bad.push_back({e.name, "cannot be read from the archive"});
            continue;
        }
        try {
            if (jpeg)
                platform::DecodeJpeg(bytes.data(), bytes.size());
            else if (bmp)
                platform::DecodeBmp(bytes.data(), bytes.size());
            else if (!platform::ParseWav(bytes.data(), bytes.size()))
                bad.push_back({e.name, "not a RIFF WAVE of PCM sound (mono or stereo, 8 or 16 bit)"});
        } catch (const EInvalidGraphic& x) {
            bad.push_back({e.name, std::string(jpeg ? "JPEG" : "bitmap") + " not decodable: " + x.what()});
        }
    }
    return bad;
}

// Restores the log sink and the message box hook however the check ends.
class CaptureScope {
public:
    CaptureScope() {
        m_previousSink = SetLogSink(&log);
        m_previousHook = SetModuleMessageBoxHook(
            [this](const AnsiString& text, const AnsiString&) { boxes->push_back(text); });
    }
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

void PrintList(const char* title, const std::vector<std::string>& lines) {
    std::printf("%s: %zu\n", title, lines.size());
    for (const std::string& l : lines)
        std::printf("  %s\n", l.c_str());
}

std::string Joined(const json& list, const char* separator) {
    std::string out;
    for (const json& s : list) {
        if (!out.empty()) out += separator;
        out += s.get<std::string>();
    }
    return out;
}

} // namespace

int PackCheck(const std::string& path, bool asJson) {
    RESDATFILE archive(PathForArchive(path));
    if (archive.error() != 0) throw CPackError("cannot open the archive '" + path + "'");

    CaptureScope capture;
    // The data module's order: log folder, purge, material, resources (the first two do
    // nothing in memory, but the check follows the module step by step).
    CreateLogFolder(kLogName);
    PurgeOldLogs(kLogName);
    MaterialLoader loader(archive);
    QuestSet material;
    std::vector<AnsiString> soundNames, pictureNames;
    const int loadResult = loader.LoadMaterial(material, soundNames, pictureNames);
    if (loadResult == 0) loader.CheckResources(soundNames, pictureNames);

    json items = json::array();
    for (const QuestTopic& topic : material)
        for (const SngQuest& item : topic) {
            json syllables = json::array();
            std::vector<AnsiString> syllableBoxes;
            capture.boxes = &syllableBoxes;
            for (int32_t g : item.gaps)
                syllables.push_back(Utf8(FirstSyllable(item.words[static_cast<size_t>(g)])));
            capture.boxes = &capture.loaderBoxes;
            items.push_back({{"group", item.group},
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
                             {"syllableMessages", Utf8List(syllableBoxes)}});
        }

    const std::vector<AnsiString> missingSounds = Absent(archive, soundNames);
    const std::vector<AnsiString> missingPictures = Absent(archive, pictureNames);
    const std::vector<AnsiString> missingFixed = Absent(archive, FixedResourceNames());
    const std::vector<BadMedium> badMedia = CheckMedia(archive);

    json bad = json::array();
    for (const BadMedium& b : badMedia)
        bad.push_back({{"name", Utf8(b.name)}, {"reason", b.reason}});
    json badRecords = json::array();
    std::vector<std::string> badRecordLines;
    for (const RESDATREJECT& r : archive.rejected()) {
        badRecords.push_back({{"record", r.record},
                              {"name", Utf8(r.name)},
                              {"reason", ResRejectReasonText(r.reason)},
                              {"lost", RecordsLost(archive, r)}});
        badRecordLines.push_back(RefusalText(archive, r));
    }
    const std::vector<AnsiString> duplicates = DuplicateNames(archive);
    size_t itemCount = 0;
    for (const QuestTopic& topic : material)
        itemCount += topic.size();

    const json report = {
        {"materialFound", loadResult == 0},
        {"items", items},
        {"missingSounds", Utf8List(missingSounds)},
        {"missingPictures", Utf8List(missingPictures)},
        {"missingFixed", Utf8List(missingFixed)},
        {"badMedia", bad},
        {"badRecords", badRecords},
        {"duplicateNames", Utf8List(duplicates)},
        {"rejected", Notes(loader.Rejected())},
        {"warnings", Notes(loader.Warnings())},
        {"messages", Utf8List(capture.loaderBoxes)},
        {"log", Utf8List(capture.log.lines)},
    };
    // The check fails (exit 1) on a missing material and on rejected lines only; what else makes
    // the archive unreliable to the module is reported beside it: a material without a single
    // item, a damaged directory, a name the module may find in either of two entries, a picture
    // that would raise while a task is shown or a sound that cannot play.
    std::vector<std::string> problems;
    std::vector<std::string> notices;
    if (loadResult != 0)
        problems.push_back("no material entry");
    else if (itemCount == 0)
        notices.push_back("the material holds no item");
    if (!loader.Rejected().empty()) problems.push_back("rejected lines");
    if (!badRecords.empty()) notices.push_back("directory records left out");
    if (!duplicates.empty()) notices.push_back("names in the directory more than once");
    if (!badMedia.empty()) notices.push_back("undecodable media");
    const int exitCode = problems.empty() ? 0 : 1;

    if (asJson) {
        std::cout << report.dump(2) << '\n';
        return exitCode;
    }

    if (loadResult != 0) std::printf("The archive has no material entry \"Quimbel.txt\".\n");
    static const char* const kGroupNames[] = {"PDST", "DPOR", "DPOW", "DPRZ"};
    std::printf("Items: %zu (", items.size());
    for (int g = 0; g < kQuestGroupCount; ++g)
        std::printf("%s%s %zu", g ? ", " : "", kGroupNames[g],
                    material.empty() ? size_t{0} : material[static_cast<size_t>(g)].size());
    std::printf(")\n");
    for (const json& item : items) {
        std::printf("  %s\n", item["text"].get<std::string>().c_str());
        std::printf("    expected: %s; first syllables: %s\n", item["expected"].get<std::string>().c_str(),
                    Joined(item["firstSyllables"], ", ").c_str());
        if (!item["promptSound"].get<std::string>().empty())
            std::printf("    prompt: %s; sentence: %s\n", item["promptSound"].get<std::string>().c_str(),
                        item["sentenceSound"].get<std::string>().c_str());
        for (const json& m : item["syllableMessages"])
            std::printf("    first syllable stops at an unknown character: %s\n",
                        m.get<std::string>().c_str());
    }
    auto notes = [](const json& list) {
        std::vector<std::string> lines;
        for (const json& n : list)
            lines.push_back("line " + std::to_string(n["line"].get<int>()) + ": " +
                            n["reason"].get<std::string>() + ": " + n["text"].get<std::string>());
        return lines;
    };
    auto plain = [](const json& list) {
        std::vector<std::string> lines;
        for (const json& s : list)
            lines.push_back(s.get<std::string>());
        return lines;
    };
    auto named = [](const json& list) {
        std::vector<std::string> lines;
        for (const json& b : list)
            lines.push_back(b["name"].get<std::string>() + ": " + b["reason"].get<std::string>());
        return lines;
    };
    PrintList("Rejected lines", notes(report["rejected"]));
    PrintList("Warnings", notes(report["warnings"]));
    PrintList("Message boxes", plain(report["messages"]));
    PrintList("Missing sounds", plain(report["missingSounds"]));
    PrintList("Missing pictures", plain(report["missingPictures"]));
    PrintList("Missing fixed resources", plain(report["missingFixed"]));
    PrintList("Bad media", named(report["badMedia"]));
    if (!badRecords.empty()) PrintList("Directory records left out", badRecordLines);
    if (!duplicates.empty())
        PrintList("Names in the directory more than once", plain(report["duplicateNames"]));
    PrintList("Log", plain(report["log"]));
    auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& p : list)
            text += (text.empty() ? "" : ", ") + p;
        return text;
    };
    if (exitCode == 0)
        std::printf("Result: the material loads without rejected lines.\n");
    else
        std::printf("Result: problems found.\nProblems: %s\n", joined(problems).c_str());
    if (!notices.empty()) std::printf("Also: %s\n", joined(notices).c_str());
    return exitCode;
}
