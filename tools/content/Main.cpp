// quimbel-media: generates the pictures and fixed media of a content folder.
//
//   quimbel-media pictures MATERIAL OUTDIR [--table TABLE] [--prune]
//       a 512 x 512 JPEG card (quality 85) for every picture name the material forms, in
//       OUTDIR/pic/, from the table of answers to images; prints the neutral cards per group
//   quimbel-media fixed OUTDIR
//       the clock tiles and the speaker picture (24-bit bitmaps, in OUTDIR/std/), the spoken
//       instructions and time-out phrase (espeak-ng's Polish voice), the three signals (sox)
//
// Both keep what is already there and up to date: a card carries what it was drawn from in a
// JPEG comment and is drawn again only when that changes.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "archive/FixedNames.h"
#include "data/SngQuest.h"
#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "tools/content/Drawings.h"
#include "tools/content/PictureTable.h"
#include "tools/media/ImageCodec.h"
#include "tools/media/Speech.h"
#include "tools/media/ToolProcess.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackMaterial.h"
#include "tools/pack/PackText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJpegQuality = 85;
// Changes when the cards are drawn differently, so that a cached card is drawn anew.
constexpr const char* kCardStamp = "quimbel-card 1: ";

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    const fs::path part = p.parent_path() / ("." + p.filename().string() + ".part");
    {
        std::ofstream out(part, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw CPackError("cannot write '" + part.string() + "'");
    }
    std::error_code ec;
    fs::rename(part, p, ec);
    if (ec) throw CPackError("cannot write '" + p.string() + "': " + ec.message());
}

// Writes only when the bytes differ: an unchanged file keeps its time.
void WriteIfChanged(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (fs::exists(p, ec) && ReadBytes(p) == bytes) return;
    WriteBytes(p, bytes);
}

struct GroupCount {
    std::set<AnsiString> pictures, neutral;
};

int Pictures(const std::string& materialPath, const std::string& tablePath, const std::string& outDir,
             bool prune) {
    const CPictureTable table =
        tablePath.empty() ? CPictureTable() : CPictureTable::Read(fs::path(tablePath));
    const CLoadedMaterial loaded =
        LoadMaterialFile(fs::path(materialPath), [](const AnsiString&) { return false; });
    if (!loaded.rejected.empty())
        std::fprintf(stderr, "quimbel-media: %zu material lines rejected (quimbel-pack check names them)\n",
                     loaded.rejected.size());

    // Every picture once, with the group that first names it.
    std::map<AnsiString, std::pair<AnsiString, int>> wanted; // lower-cased entry -> answer, group
    GroupCount groups[kQuestGroupCount];
    std::set<AnsiString> notInTable;
    for (const QuestTopic& topic : loaded.material)
        for (const SngQuest& item : topic) {
            if (item.noPictures) continue;
            for (size_t k = 0; k < item.pictures.size() && k < item.answers.size(); ++k) {
                const AnsiString key = AnsiLowerCase(item.pictures[k]);
                wanted.emplace(key, std::make_pair(item.answers[k], item.group));
                const CPictureRow* row = table.Find(item.answers[k]);
                GroupCount& g = groups[item.group];
                g.pictures.insert(key);
                if (!row || row->neutral) g.neutral.insert(key);
                if (!row) notInTable.insert(item.answers[k]);
            }
        }

    const fs::path out(outDir);
    size_t drawn = 0, own = 0;
    std::set<fs::path> keep;
    for (const auto& [key, value] : wanted) {
        const auto& [answer, group] = value;
        const fs::path file = EntryFile(out, "pic\\" + answer + ".jpg");
        keep.insert(file);
        const CPictureRow* row = table.Find(answer);
        const bool neutral = !row || row->neutral;
        const std::string stamp = kCardStamp + (neutral ? std::string("neutral") : row->emoji);
        std::error_code ec;
        if (fs::exists(file, ec)) {
            // Up to date, or an author's own photo (no stamp of ours): left as it is.
            const std::vector<uint8_t> old = ReadBytes(file);
            const std::string comment = toolmedia::JpegComment(old.data(), old.size());
            if (comment == stamp || comment.rfind("quimbel-card ", 0) != 0) {
                ++own;
                continue;
            }
        }
        platform::RgbaImage card;
        try {
            card = neutral ? DrawNeutralCard() : DrawEmojiCard(row->emoji, Utf8(answer));
        } catch (const EDrawing& e) {
            throw CPackError(tablePath + ":" + std::to_string(row->line) + ": " + e.what());
        }
        WriteBytes(file, toolmedia::EncodeJpeg(card, kJpegQuality, stamp));
        ++drawn;
    }
    size_t pruned = 0;
    if (prune && fs::is_directory(out / "pic")) {
        std::vector<fs::path> stale;
        for (const fs::directory_entry& e : fs::directory_iterator(out / "pic"))
            if (e.is_regular_file() && !keep.count(e.path())) stale.push_back(e.path());
        for (const fs::path& p : stale)
            pruned += fs::remove(p) ? 1 : 0;
    }

    std::printf("quimbel-media: %zu pictures (%zu drawn now, %zu there already%s)\n", wanted.size(), drawn,
                own, prune ? (", " + std::to_string(pruned) + " no longer named removed").c_str() : "");
    std::printf("  neutral cards per group:");
    for (int g = 0; g < kQuestGroupCount; ++g)
        std::printf("%s %s %zu of %zu", g ? "," : "", QuestGroupCode(g).c_str(), groups[g].neutral.size(),
                    groups[g].pictures.size());
    std::printf("\n");
    size_t leftovers = 0;
    for (const auto& [answer, row] : table.rows())
        leftovers += wanted.count(AnsiLowerCase(PictureName(answer))) ? 0 : 1;
    if (leftovers) std::printf("  table rows no picture name uses: %zu\n", leftovers);
    if (!notInTable.empty()) {
        std::string list;
        for (const AnsiString& a : notInTable)
            list += (list.empty() ? "" : ", ") + Utf8(a);
        std::printf("  not in the table (neutral cards): %s\n", list.c_str());
    }
    return 0;
}

int Fixed(const std::string& outDir) {
    toolmedia::RequireSoundTools(true);
    const fs::path out(outDir);
    // The clock's bitmaps, each drawn as the picture of its tile's series it is.
    size_t tiles = 0;
    for (const ClockTileBitmap& b : ClockTileBitmaps()) {
        WriteIfChanged(EntryFile(out, b.name), toolmedia::EncodeBmp(DrawClockTile(b.tile, b.picture)));
        ++tiles;
    }
    WriteIfChanged(EntryFile(out, kSpeakerPicture), toolmedia::EncodeBmp(DrawSpeaker(128)));

    struct Phrase {
        const char* name; // the entry's name, Windows-1250
        const char* text; // what espeak-ng says, UTF-8
    };
    const Phrase phrases[] = {
        {kNamingInstructionSound, "Proszę uzupełnić zdanie."},
        {kRepeatingInstructionSound, "Proszę powtórzyć."},
        {kTimeOutSound, "Czas minął."},
    };
    auto entryFile = [&out](const char* name) { return EntryFile(out, name); };
    std::error_code ec;
    for (const Phrase& p : phrases)
        if (!fs::exists(entryFile(p.name), ec)) {
            fs::create_directories(entryFile(p.name).parent_path());
            toolmedia::SpeakPolish(p.text, entryFile(p.name));
        }
    // Signals: a rising chime for a right answer, a low falling buzz for a wrong one, two short
    // neutral beeps for an answer that could not be judged.
    const std::pair<const char*, std::vector<std::string>> signals[] = {
        {kGoodSignalSound,
         {"synth", "0.15", "sine", "880",    "fade", "q", "0.005", "0.15", "0.08", "vol", "0.5", ":",
          "synth", "0.35", "sine", "1318.5", "fade", "q", "0.005", "0.35", "0.3",  "vol", "0.5"}},
        {kWrongSignalSound,
         {"synth", "0.22", "square", "220", "fade", "q", "0.01", "0.22", "0.05", "vol", "0.2", ":",
          "synth", "0.4",  "square", "165", "fade", "q", "0.01", "0.4",  "0.25", "vol", "0.2"}},
        {kUnjudgedSignalSound,
         {"synth", "0.12", "sine",  "523",  "fade", "q",     "0.005", "0.12", "0.05", "vol",
          "0.4",   ":",    "synth", "0.08", "sine", "523",   "vol",   "0",    ":",    "synth",
          "0.12",  "sine", "523",   "fade", "q",    "0.005", "0.12",  "0.05", "vol",  "0.4"}},
    };
    for (const auto& [name, effects] : signals)
        if (!fs::exists(entryFile(name), ec)) {
            fs::create_directories(entryFile(name).parent_path());
            toolmedia::SynthesiseWav(effects, entryFile(name));
        }
    std::printf("quimbel-media: %zu clock tiles, the speaker picture, %zu phrases and %zu signals in %s\n",
                tiles, std::size(phrases), std::size(signals), outDir.c_str());
    return 0;
}

// Pictures and bitmaps side by side in one PNG, for an author's eye.
int Sheet(const std::string& png, const std::vector<std::string>& files, int columns, int cell) {
    std::vector<CSheetPicture> pictures;
    for (const std::string& f : files) {
        const std::vector<uint8_t> bytes = ReadBytes(fs::path(f));
        CSheetPicture p;
        p.label = fs::path(f).filename().string();
        try {
            p.image = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'
                          ? platform::DecodeBmp(bytes.data(), bytes.size())
                          : platform::DecodeJpeg(bytes.data(), bytes.size());
        } catch (const std::exception& e) {
            p.label += " (not decodable)";
        }
        pictures.push_back(std::move(p));
    }
    WriteSheet(pictures, columns, cell, png);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Generates the pictures, clock tiles, speaker picture, instructions and signals of a content "
        "folder for quimbel-pack create.",
        "quimbel-media"};
    app.require_subcommand(1);
    std::string material, table, out;
    bool prune = false;
    CLI::App* pictures = app.add_subcommand(
        "pictures",
        "A 512 x 512 JPEG card for every picture name of the material, from the table of answers to "
        "images; prints the neutral cards per group.");
    pictures->add_option("MATERIAL", material, "the material, UTF-8 (Quimbel.txt)")->required();
    pictures->add_option("--table", table,
                         "the table of answers to images (pictures.tsv); without it every card is neutral");
    pictures->add_option("OUTDIR", out, "the content folder; cards go to OUTDIR/pic/")->required();
    pictures->add_flag("--prune", prune, "remove pictures in OUTDIR/pic/ that the material no longer names");
    CLI::App* fixed = app.add_subcommand(
        "fixed", "Clock tiles, speaker picture, spoken instructions and time-out phrase, signals.");
    fixed->add_option("OUTDIR", out, "the content folder")->required();
    std::vector<std::string> files;
    int columns = 6, cell = 160;
    CLI::App* sheet =
        app.add_subcommand("sheet", "Pictures (JPEG or bitmap) side by side in one PNG, to look at.");
    sheet->add_option("PNG", out, "the PNG to write")->required();
    sheet->add_option("FILES", files, "the pictures")->required();
    sheet->add_option("--columns", columns, "pictures a row")->check(CLI::Range(1, 100));
    sheet->add_option("--cell", cell, "side of each picture's cell in pixels")->check(CLI::Range(8, 1024));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    try {
        if (*pictures) return Pictures(material, table, out, prune);
        if (*fixed) return Fixed(out);
        if (*sheet) return Sheet(out, files, columns, cell);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quimbel-media: %s\n", e.what());
        return 2;
    }
    return 2;
}
