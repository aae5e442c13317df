#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "TestDir.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p, const std::string& content = "x") {
    std::ofstream(p) << content;
}

std::set<AnsiString> Find(const AnsiString& mask, int attr) {
    std::set<AnsiString> names;
    TSearchRec rec;
    if (FindFirst(mask, attr, rec) == 0) {
        do {
            EXPECT_TRUE(names.insert(rec.Name).second) << "listed twice: " << rec.Name;
        } while (FindNext(rec) == 0);
        FindClose(rec);
    }
    return names;
}

class Files : public TestDir {};

TEST_F(Files, ToOsPathMapsSeparatorsAndText) {
    EXPECT_EQ(platform::ToOsPath("C\\Log\\kyr_Quimbel\\31.12.2026.log"), "C/Log/kyr_Quimbel/31.12.2026.log");
    EXPECT_EQ(platform::ToOsPath("/a\\\xBF\xF3\xB3w"), "/a/żółw");
    EXPECT_EQ(platform::FromOsPath("/a/żółw"), "/a/\xBF\xF3\xB3w");
}

TEST_F(Files, FoldersAndFilesWithBackslashesAndPolishNames) {
    const AnsiString dir = Base() + "Log";
    EXPECT_FALSE(DirectoryExists(dir));
    EXPECT_TRUE(CreateDir(dir));
    EXPECT_FALSE(CreateDir(dir)) << "already there";
    EXPECT_TRUE(DirectoryExists(dir));
    EXPECT_TRUE(DirectoryExists(dir + "\\"));
    EXPECT_FALSE(FileExists(dir)) << "a folder is no file";
    EXPECT_FALSE(CreateDir(Base() + "a\\b\\c")) << "one level only";
    EXPECT_FALSE(DirectoryExists(Base() + "a"));
    EXPECT_TRUE(ForceDirectories(Base() + "a\\b\\c\\"));
    EXPECT_TRUE(fs::is_directory(m_root / "a" / "b" / "c"));
    EXPECT_TRUE(ForceDirectories(Base() + "a\\b"));
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_TRUE(ForceDirectories("/"));
    Touch(m_root / "file");
    EXPECT_FALSE(ForceDirectories(Base() + "file\\sub")) << "a file is in the way";

    const AnsiString name = dir + "\\" + "Żółw.txt"_pl;
    FILE* f = platform::OpenFile(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(m_root / "Log" / "Żółw.txt")) << "UTF-8 name on disk";
    EXPECT_TRUE(FileExists(name));
    EXPECT_TRUE(DeleteFile(name));
    EXPECT_FALSE(DeleteFile(name)) << "gone";
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(DeleteFile(dir)) << "not a folder";
    EXPECT_FALSE(CreateDir(Base() + "missing\\x"));
}

TEST_F(Files, DeleteFileLeavesAReadOnlyFile) {
    Touch(m_root / "ro.log");
    fs::permissions(m_root / "ro.log",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(DeleteFile(Base() + "ro.log"));
    EXPECT_TRUE(fs::exists(m_root / "ro.log"));
}

TEST_F(Files, FindFirstFollowsTheAttributeRules) {
    Touch(m_root / "a.log");
    Touch(m_root / "B.LOG");
    Touch(m_root / "Żółw.Log");
    Touch(m_root / "ro.log");
    fs::permissions(m_root / "ro.log", fs::perms::owner_write, fs::perm_options::remove);
    Touch(m_root / ".hidden.log");
    Touch(m_root / "c.txt");
    Touch(m_root / "d.log.bak");
    fs::create_directory(m_root / "dir.log");

    const AnsiString mask = Base() + "*.log";
    const std::set<AnsiString> files = {"a.log", "B.LOG", "Żółw.Log"_pl, "ro.log"};
    EXPECT_EQ(Find(mask, faReadOnly | faArchive), files);
    EXPECT_EQ(Find(mask, 0), files) << "read-only files are always listed";

    std::set<AnsiString> withHidden = files;
    withHidden.insert(".hidden.log");
    EXPECT_EQ(Find(mask, faReadOnly | faHidden), withHidden);

    std::set<AnsiString> withDir = files;
    withDir.insert("dir.log");
    EXPECT_EQ(Find(mask, faDirectory), withDir);

    EXPECT_EQ(Find(Base() + "?.LOG", 0), (std::set<AnsiString>{"a.log", "B.LOG"}));
    EXPECT_EQ(Find(Base() + "ŻÓŁW.*"_pl, 0), (std::set<AnsiString>{"Żółw.Log"_pl}));
    EXPECT_EQ(Find(Base() + "*", 0).size(), 6u);
    EXPECT_TRUE(Find(Base() + "*.none", faAnyFile).empty());
    EXPECT_TRUE(Find(Base() + "nowhere\\*.log", faAnyFile).empty());
}

TEST_F(Files, SearchRecordCarriesAttributesSizeAndDate) {
    Touch(m_root / "ro.log", "12345");
    fs::permissions(m_root / "ro.log", fs::perms::owner_write, fs::perm_options::remove);
    // 2026-07-01 10:00:00 UTC.
    utimbuf times{1782900000, 1782900000};
    ASSERT_EQ(utime((m_root / "ro.log").c_str(), &times), 0);

    TSearchRec rec;
    ASSERT_EQ(FindFirst(Base() + "*.LOG", faReadOnly, rec), 0);
    EXPECT_EQ(rec.Name, "ro.log");
    EXPECT_EQ(rec.Size, 5);
    EXPECT_TRUE(rec.Attr & faReadOnly);
    EXPECT_FALSE(rec.Attr & faDirectory);
    EXPECT_EQ(rec.Time, 1782900000);
    EXPECT_DOUBLE_EQ(FileDateToDateTime(rec.Time), platform::UnixToLocalDateTime(1782900000));
    EXPECT_NE(FindNext(rec), 0);
    EXPECT_NE(FindNext(rec), 0) << "stays at the end";
    FindClose(rec);
    FindClose(rec); // harmless twice
    EXPECT_NE(FindNext(rec), 0);
}

TEST(PathPieces, SplitsOnBothSeparators) {
    const struct {
        const char* in;
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/opt/ostrelka/ostrelka-host", "/opt/ostrelka/", "/opt/ostrelka", "ostrelka-host", ""},
        {"C:\\Prog\\kyr_Quimbel.dat", "C:\\Prog\\", "C:\\Prog", "kyr_Quimbel.dat", ".dat"},
        {"/base\\Log\\kyr_Quimbel\\31.12.2026.log", "/base\\Log\\kyr_Quimbel\\", "/base\\Log\\kyr_Quimbel",
         "31.12.2026.log", ".log"},
        {"kyr_Quimbel.dat", "", "", "kyr_Quimbel.dat", ".dat"},
        {"/x", "/", "/", "x", ""},
        {"dir/", "dir/", "dir", "", ""},
        {"a.b/c", "a.b/", "a.b", "c", ""},
        {".hidden", "", "", ".hidden", ".hidden"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.in), c.path) << c.in;
        EXPECT_EQ(ExtractFileDir(c.in), c.dir) << c.in;
        EXPECT_EQ(ExtractFileName(c.in), c.name) << c.in;
        EXPECT_EQ(ExtractFileExt(c.in), c.ext) << c.in;
        EXPECT_EQ(ExtractFileDrive(c.in), "") << c.in;
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\"), "a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a"), "a");
    EXPECT_EQ(ChangeFileExt("a/b.txt", ".log"), "a/b.log");
    EXPECT_EQ(ChangeFileExt("a.d/b", ".log"), "a.d/b.log");
    EXPECT_TRUE(IsPathDelimiter("a\\b", 1));
    EXPECT_FALSE(IsPathDelimiter("a\\b", 5));
}

TEST_F(Files, RelativePathsUseTheCurrentFolder) {
    const fs::path saved = fs::current_path();
    fs::current_path(m_root);
    Touch(m_root / "kyr_Quimbel.dat");
    EXPECT_TRUE(FileExists("kyr_Quimbel.dat"));
    EXPECT_EQ(Find("*.dat", 0), (std::set<AnsiString>{"kyr_Quimbel.dat"}));
    EXPECT_EQ(platform::ToOsPath(GetCurrentDir()), fs::canonical(m_root).string());
    fs::current_path(saved);
}

} // namespace
