// The demonstration material as the module loads it, and its table of pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"
#include "util/WordText.h"

namespace {

const std::string kContent = QUIMBEL_CONTENT_DIR;
const char* const kCodes[kQuestGroupCount] = {"PDST", "DPOR", "DPOW", "DPRZ"};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string U(const AnsiString& s) {
    return platform::Cp1250ToUtf8(s);
}

// The material loaded once, the way the module loads it, with its log and boxes kept here.
struct Demo {
    std::string utf8;
    int result = -1;
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    std::vector<MaterialNote> rejected, warnings;
    std::vector<std::string> boxes;

    Demo() {
        utf8 = ReadText(kContent + "/demo/Quimbel.txt");
        CMemoryLogSink sink;
        CLogSink* previousSink = SetLogSink(&sink);
        TModuleMessageBoxHook previousHook =
            SetModuleMessageBoxHook([this](const AnsiString& text, const AnsiString& caption) {
                boxes.push_back(U(caption + ": " + text));
            });
        MaterialLoader loader(platform::Utf8ToCp1250(utf8), [](const AnsiString&) { return false; });
        result = loader.LoadMaterial(material, sounds, pictures);
        rejected = loader.Rejected();
        warnings = loader.Warnings();
        // The first-syllable hint of every missing word: a letter the splitter does not know
        // would put up a box in front of the patient.
        for (const QuestTopic& topic : material)
            for (const SngQuest& item : topic)
                for (int32_t gap : item.gaps)
                    FirstSyllable(item.words[static_cast<size_t>(gap)]);
        SetModuleMessageBoxHook(std::move(previousHook));
        SetLogSink(previousSink);
    }
};

const Demo& Material() {
    static const Demo demo;
    return demo;
}

std::string Describe(const std::vector<MaterialNote>& notes) {
    std::string s;
    for (const MaterialNote& n : notes)
        s += "\n  line " + std::to_string(n.line) + " (" + MaterialProblemText(n.problem) + "): " + U(n.text);
    return s;
}

TEST(DemoMaterial, IsUtf8ThatWindows1250HoldsWithPlainLineFeeds) {
    const std::string& text = Material().utf8;
    ASSERT_FALSE(text.empty()) << "content/demo/Quimbel.txt is missing";
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    // Every character survives the conversion the archive tool makes.
    EXPECT_EQ(U(platform::Utf8ToCp1250(text)), text);
}

TEST(DemoMaterial, LoadsWithoutRejectionWarningOrMessage) {
    const Demo& d = Material();
    EXPECT_EQ(d.result, 0);
    EXPECT_TRUE(d.rejected.empty()) << Describe(d.rejected);
    EXPECT_TRUE(d.warnings.empty()) << Describe(d.warnings);
    EXPECT_TRUE(d.boxes.empty()) << d.boxes.front();
}

// Every level the settings panel offers has enough items to be judged more than once, and the
// items of a level stand together, since task selection plays only the first run of a level.
TEST(DemoMaterial, EveryLevelOfEveryGroupHasAtLeastTenItemsInOneRun) {
    const Demo& d = Material();
    ASSERT_EQ(d.material.size(), size_t(kQuestGroupCount));
    for (int g = 0; g < kQuestGroupCount; ++g) {
        const QuestTopic& topic = d.material[static_cast<size_t>(g)];
        std::map<int, int> count;
        std::set<int> closed;
        for (size_t i = 0; i < topic.size(); ++i) {
            const int level = topic[i].level;
            if (i > 0 && topic[i - 1].level != level) {
                closed.insert(topic[i - 1].level);
                EXPECT_EQ(closed.count(level), 0u) << kCodes[g] << " level " << level << " is split";
            }
            ++count[level];
        }
        for (int level = 1; level <= kMaterialGroupMaxLevel[g]; ++level)
            EXPECT_GE(count[level], 10) << kCodes[g] << " level " << level;
        EXPECT_EQ(count.size(), size_t(kMaterialGroupMaxLevel[g]))
            << kCodes[g] << ": a level the panel cannot choose";
    }
}

// What the exercise window can show, and difficulty that does not fall as the level rises:
// the number of gaps per item, on average, never drops from one level to the next.
TEST(DemoMaterial, ItemsKeepTheDisplayLimitsAndGapsGrowWithTheLevel) {
    const Demo& d = Material();
    for (int g = 0; g < kQuestGroupCount; ++g) {
        std::map<int, std::pair<int, int>> gapsAndItems;
        for (const SngQuest& item : d.material[static_cast<size_t>(g)]) {
            const std::string where = U(item.TextForm());
            EXPECT_LE(item.words.size(), size_t(kMaterialMaxWords)) << where;
            EXPECT_GE(item.gaps.size(), 1u) << where;
            EXPECT_LE(item.gaps.size(), size_t(kMaterialMaxGaps)) << where;
            size_t cells = 0;
            for (int32_t gap : item.gaps)
                cells += LetterUnits(StripTrailingMarks(item.words[static_cast<size_t>(gap)])).size();
            EXPECT_LE(cells, size_t(kMaterialMaxLetterCells)) << where;
            gapsAndItems[item.level].first += static_cast<int>(item.gaps.size());
            gapsAndItems[item.level].second += 1;
        }
        double previous = 0;
        for (const auto& [level, gi] : gapsAndItems) {
            const double mean = double(gi.first) / gi.second;
            EXPECT_GE(mean, previous) << kCodes[g] << " level " << level;
            previous = mean;
        }
        EXPECT_GT(previous, 1.0) << kCodes[g] << ": the top level has no item with two gaps";
    }
}

TEST(DemoMaterial, NoSentenceAppearsTwice) {
    std::map<std::string, int> seen;
    for (const QuestTopic& topic : Material().material)
        for (const SngQuest& item : topic) {
            std::string sentence;
            for (const AnsiString& w : item.words)
                sentence += U(AnsiLowerCase(StripTrailingMarks(w))) + " ";
            EXPECT_EQ(seen[sentence]++, 0) << sentence;
        }
}

// ---- the table of pictures ---------------------------------------------------------------

struct PictureRow {
    int line = 0;
    std::string image; // "neutral" or the code points
};

// Code points "U+1F40E" ("U+" may be left out), one to three: single emoji drawn side by side, never letters
// or digits (a card must not spell its answer) and no joiners or variation selectors, which not every
// renderer of the font draws alike.
bool IsCodePointList(const std::string& image) {
    std::istringstream in(image);
    std::string word;
    int n = 0;
    while (in >> word) {
        if (word.compare(0, 2, "U+") == 0) word.erase(0, 2);
        if (word.size() < 4 || word.size() > 5) return false;
        if (word.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
        const long value = std::strtol(word.c_str(), nullptr, 16);
        if (value < 0x2000 || value == 0x200D || (value >= 0xFE00 && value <= 0xFE0F)) return false;
        ++n;
    }
    // Single spaces only, so that the renderer's split and this one agree.
    return n >= 1 && n <= 3 && image.find("  ") == std::string::npos && image.front() != ' ' &&
           image.back() != ' ';
}

std::map<std::string, PictureRow> ReadPictureTable(std::vector<std::string>& errors) {
    std::map<std::string, PictureRow> rows;
    std::istringstream in(ReadText(kContent + "/pictures.tsv"));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        const size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        const std::string name = line.substr(0, tab);
        const std::string image =
            tab == std::string::npos
                ? ""
                : line.substr(tab + 1, tab2 == std::string::npos ? tab2 : tab2 - tab - 1);
        const std::string where = "pictures.tsv line " + std::to_string(number) + ": " + line;
        if (tab == std::string::npos || name.empty())
            errors.push_back(where + " (no name and image)");
        else if (image != "neutral" && !IsCodePointList(image))
            errors.push_back(where + " (image)");
        else if (!rows.emplace(name, PictureRow{number, image}).second)
            errors.push_back(where + " (name twice)");
    }
    return rows;
}

std::string PictureKey(const AnsiString& pictureName) {
    // "pic\" + name + ".jpg"
    return U(pictureName.substr(4, pictureName.size() - 8));
}

TEST(DemoPictures, TableHasOneWellFormedRowForEveryPictureTheMaterialNames) {
    std::vector<std::string> errors;
    const std::map<std::string, PictureRow> rows = ReadPictureTable(errors);
    for (const std::string& e : errors)
        ADD_FAILURE() << e;
    ASSERT_FALSE(rows.empty()) << "content/pictures.tsv is missing";

    std::set<std::string> named;
    for (const AnsiString& picture : Material().pictures) {
        ASSERT_EQ(picture.substr(0, 4), "pic\\");
        named.insert(PictureKey(picture));
    }
    for (const std::string& name : named)
        EXPECT_EQ(rows.count(name), 1u) << "no row for pic\\" << name << ".jpg";
    for (const auto& [name, row] : rows)
        EXPECT_EQ(named.count(name), 1u) << "pictures.tsv line " << row.line << ": no item shows " << name;
}

// Each gap gets a picture of its answer: at least two thirds of the gap answers of the general
// set, the similes and the sayings get a real one rather than the neutral card.
TEST(DemoPictures, AtLeastTwoThirdsOfTheGapAnswersOfGroupsZeroToTwoHaveARealPicture) {
    std::vector<std::string> errors;
    const std::map<std::string, PictureRow> rows = ReadPictureTable(errors);
    for (int g = 0; g < 3; ++g) {
        int answers = 0, real = 0;
        for (const SngQuest& item : Material().material[static_cast<size_t>(g)])
            for (const AnsiString& picture : item.pictures) {
                ++answers;
                const auto row = rows.find(PictureKey(picture));
                if (row != rows.end() && row->second.image != "neutral") ++real;
            }
        ASSERT_GT(answers, 0) << kCodes[g];
        EXPECT_GE(real * 3, answers * 2) << kCodes[g] << ": " << real << " of " << answers;
    }
}

} // namespace
