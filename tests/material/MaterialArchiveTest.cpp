// The loader over a real archive file, as the data module and the archive tool use it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "archive/ResDatFile.h"
#include "archive/ResDatWriter.h"
#include "data/MaterialLoader.h"
#include "platform/rtl/Cp1250.h"
#include "util/Log.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const AnsiString& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

class MaterialArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time from writing to
        // one file.
        m_path = fs::temp_directory_path() /
                 ("quimbel-material-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat");
        // The sink is global, so the previous one is kept for TearDown.
        m_previous = SetLogSink(&m_log);
    }
    void TearDown() override {
        // Must happen before the fixture goes, because m_log is destroyed with it and the global
        // pointer would be left dangling.
        SetLogSink(m_previous);
        fs::remove(m_path);
    }
    AnsiString Path() const { return platform::FromOsPath(m_path.string()); }

    fs::path m_path;
    CMemoryLogSink m_log;
    CLogSink* m_previous = nullptr;
};

// The entries are stored in upper case, Polish letters included (\xA3 and \x8C against \xB3 and
// \x9C), while the loader asks in mixed case. The DPOR line finds its prompt sound; the DPOW line
// has none in the archive and keeps an empty name.
TEST_F(MaterialArchiveTest, ReadsTheMaterialEntryInAnyCaseAndLooksMediaUp) {
    CResDatWriter writer;
    writer.Add("QUIMBEL.TXT", rkUnknown,
               Bytes("DPOR 1 1 3 Bia\xB3y jak \x9Cnieg.\r\nDPOW 1 1 1 Ala ma kota\r\n"));
    writer.Add("WAV\\QUIMN\\BIA\xA3Y_JAK_\x8CNIEG.WAV", rkUnknown, Bytes("RIFF"));
    writer.Add("pic\\ala.jpg", rkUnknown, Bytes("x"));
    writer.WriteToFile(Path());

    RESDATFILE archive(Path());
    ASSERT_EQ(archive.error(), 0);
    MaterialLoader loader(archive);
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    ASSERT_EQ(loader.LoadMaterial(material, sounds, pictures), 0);
    ASSERT_EQ(material[1].size(), 1u);
    ASSERT_EQ(material[2].size(), 1u);
    EXPECT_EQ(material[1][0].promptSound, "wav\\quimn\\Bia\xB3y_jak_\x9Cnieg.wav");
    EXPECT_EQ(material[2][0].promptSound, "");

    // Loading has logged lines of its own, which would spoil the count below.
    m_log.lines.clear();
    loader.CheckResources(sounds, pictures);
    // The whole list is one log entry with line feeds inside. Numbers are places in each list:
    // sound 1 and picture 2 exist, so they are left out.
    ASSERT_EQ(m_log.lines.size(), 1u);
    EXPECT_EQ(platform::Cp1250ToUtf8(m_log.lines[0]), "Lista brakujących zasobów:"
                                                      "\nNr: 2:\twav\\quimp\\Biały_jak_śnieg.wav"
                                                      "\nNr: 3:\twav\\quimp\\Ala_ma_kota.wav"
                                                      "\nNr: 4:\twav\\quimp\\Ala_ma_kota.wav"
                                                      "\nNr: 1:\tpic\\śnieg.jpg");
}

TEST_F(MaterialArchiveTest, AMaterialEntryThatCannotBeReadCountsAsMissing) {
    CResDatWriter writer;
    writer.Add("Quimbel.txt", rkText, Bytes("DPOR 1 1 1 a b c\n"));
    std::vector<uint8_t> bytes = writer.Build();
    bytes.resize(bytes.size() - 3); // the entry now reaches past the end of the file
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the archive opens it.
    std::ofstream(m_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    RESDATFILE archive(Path());
    // The damage does not show on opening; it is met when the entry is read.
    ASSERT_EQ(archive.error(), 0);
    MaterialLoader loader(archive);
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    EXPECT_EQ(loader.LoadMaterial(material, sounds, pictures), 1);
    // The groups are there even after a failure, so indexing by group stays valid.
    EXPECT_EQ(material.size(), 4u);
    EXPECT_EQ(m_log.lines, (std::vector<AnsiString>{"Wystąpił błąd przy ładowaniu zasobów."_pl}));
}

// An entry of zero bytes is a valid material without items and loads with 0, unlike an entry that
// cannot be read, which gives 1.
TEST_F(MaterialArchiveTest, AnEmptyMaterialLoadsNoItems) {
    CResDatWriter writer;
    writer.Add("Quimbel.txt", rkText, {});
    writer.WriteToFile(Path());
    RESDATFILE archive(Path());
    MaterialLoader loader(archive);
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    EXPECT_EQ(loader.LoadMaterial(material, sounds, pictures), 0);
    for (const QuestTopic& t : material)
        EXPECT_TRUE(t.empty());
    EXPECT_TRUE(loader.Rejected().empty());
}

} // namespace
