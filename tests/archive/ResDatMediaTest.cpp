// The archive's media operations: pictures into image controls, sounds through the headless
// recorder on virtual time, and sound lengths.
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "archive/MemIStream.h"
#include "archive/ResDatFile.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Image.h"
#include "platform/win/MMSystem.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/support/TestJpeg.h"

namespace {

using namespace archive_test;
using platform::SoundRecord;

// 16-bit mono PCM at 44,100 Hz of `ms` milliseconds, every sample `level`.
std::string Wave(int ms, int16_t level) {
    // 44.1 samples per millisecond, multiplied before dividing to stay in integers: 1000 ms give
    // 44,100 samples, or 88,200 bytes. The division comes before the doubling, so the byte count
    // is always even; 5 ms give 220 samples and 440 bytes.
    const uint32_t dataBytes = uint32_t(ms) * 441 / 10 * 2;
    Bytes b;
    // Copies exactly four characters, leaving out the literal's closing zero, which would shift
    // the fields after it.
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    auto put16 = [&](uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36. The whole header is therefore 44 bytes.
    tag("RIFF"), Put32(b, 36 + dataBytes), tag("WAVE");
    // One channel of 16 bits makes 2 bytes per sample, hence 44,100 * 2 = 88,200 bytes per second.
    tag("fmt "), Put32(b, 16), put16(1), put16(1), Put32(b, 44100), Put32(b, 88200), put16(2), put16(16);
    tag("data"), Put32(b, dataBytes);
    for (uint32_t i = 0; i < dataBytes / 2; ++i)
        put16(uint16_t(level));
    return Str(b);
}

// 2 x 2, 24 bits, bottom-up: top row red, green; bottom row blue, white.
std::string Bitmap() {
    const Bytes b = {
        'B', 'M', 70,   0, 0,    0, 0, 0,  0, 0, 54, 0, 0,    0, 40, 0,    0,    0,    2, 0, 0,
        0,   2,   0,    0, 0,    1, 0, 24, 0, 0, 0,  0, 0,    0, 0,  0,    0,    0,    0, 0, 0,
        0,   0,   0,    0, 0,    0, 0, 0,  0, 0, 0,  0, 0xFF, 0, 0,  0xFF, 0xFF, 0xFF, 0, 0, // bottom row
        0,   0,   0xFF, 0, 0xFF, 0, 0, 0};                                                   // top row
    return Str(b);
}

// Each test gets a fresh archive of good, broken and empty media, and an empty image control. The
// sound records belong to the backend, so tests that look at them clear them first. Time moves
// only when a test advances the backend's clock, so positions within a sound are exact.
class ResDatMedia : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        good = Str(testsupport::SolidJpeg(16, 8, 0x808080));
        const std::vector<std::string> names = {"wav\\a.wav",     "wav\\b.wav",           "wav\\bad.wav",
                                                "wav\\empty.wav", "std\\_głośnik.bmp"_pl, "std\\broken.bmp",
                                                "pic\\kot.jpg",   "pic\\broken.jpg",      "wav\\last.wav"};
        // Matched to the names by position. Tests take the two sounds as contents[0] and
        // contents[1], and one test cuts the file by the size of the last entry, so wav\last.wav
        // has to stay at the end.
        contents = {Wave(1000, 1000),
                    Wave(500, -1000),
                    "not a wave at all",
                    "",
                    Bitmap(),
                    "BM but nothing else",
                    good,
                    good.substr(0, good.size() / 2),
                    Wave(200, 5)};
        path = dir.Write("kyr_Quimbel.dat", Archive(names, contents));
        image.reset(new TImage(nullptr));
    }
    void TearDown() override { image.reset(); }

    // The records since the last ClearSounds, as kinds.
    std::vector<SoundRecord::Kind> Kinds() const {
        std::vector<SoundRecord::Kind> kinds;
        for (const SoundRecord& s : backend->Sounds())
            kinds.push_back(s.kind);
        return kinds;
    }

    platform::HeadlessBackend* backend = nullptr;
    TempDir dir;
    std::string path, good;
    std::vector<std::string> contents;
    std::unique_ptr<TImage> image;
};

TEST_F(ResDatMedia, BitmapLoadsAndBadBytesLeaveAnEmptyBitmap) {
    RESDATFILE r(path);
    // 1 means loaded, 0 found but not decodable, and -1 not found; the checks below rely on
    // telling these three apart.
    ASSERT_EQ(r.loadBitmap("STD\\_GŁOŚNIK.BMP"_pl, image.get()), 1);
    ASSERT_NE(dynamic_cast<TBitmap*>(image->Picture()->Graphic()), nullptr);
    EXPECT_EQ(image->Picture()->Width(), 2);
    EXPECT_EQ(image->Picture()->Height(), 2);
    const platform::RgbaImage& px = image->Picture()->Graphic()->Image();
    // The file stores the bottom row first, while the pixels come out from the top with opaque
    // alpha: red, green, then blue, white.
    EXPECT_EQ(px.pixels, (platform::PixelBuffer{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));

    // Absent: -1, and the picture shown stays.
    EXPECT_EQ(r.loadBitmap("std\\brak.bmp", image.get()), -1);
    EXPECT_EQ(image->Picture()->Width(), 2);

    struct Case {
        const char* what;
        int index;
    } bad[] = {{"broken bitmap", r.findEntry("std\\broken.bmp")},
               {"a JPEG", r.findEntry("pic\\kot.jpg")},
               {"an empty entry", r.findEntry("wav\\empty.wav")}};
    for (const Case& c : bad) {
        ASSERT_GE(c.index, 0) << c.what;
        // Reloads the good bitmap before each bad one, so that the empty picture checked
        // afterwards must come from the failed load and not from the previous round.
        ASSERT_EQ(r.loadBitmap("STD\\_GŁOŚNIK.BMP"_pl, image.get()), 1);
        EXPECT_EQ(r.loadBitmapEntry(c.index, image.get()), 0) << c.what;
        ASSERT_NE(dynamic_cast<TBitmap*>(image->Picture()->Graphic()), nullptr) << c.what;
        EXPECT_TRUE(image->Picture()->Empty()) << c.what;
    }
    EXPECT_EQ(r.loadBitmap("std\\broken.bmp", image.get()), 0); // by name: 0, not -1
}

// Pictures differ from bitmaps in how they fail: bytes that can't be decoded raise EInvalidGraphic
// where a bitmap load returns 0. An absent name still gives -1 and leaves the shown picture alone,
// but a failed decode leaves the control empty.
TEST_F(ResDatMedia, JpegLoadsAndBadBytesRaiseFromTheLoad) {
    RESDATFILE r(path);
    ASSERT_EQ(r.loadPicture("PIC\\KOT.JPG", image.get()), 1);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(image->Picture()->Graphic()), nullptr);
    EXPECT_EQ(image->Picture()->Width(), 16);
    EXPECT_EQ(image->Picture()->Height(), 8);

    EXPECT_EQ(r.loadPicture("pic\\pies.jpg", image.get()), -1);
    EXPECT_EQ(image->Picture()->Width(), 16); // kept

    // This entry is the first half of the good JPEG, so it begins like a real one and breaks off
    // later.
    EXPECT_THROW(r.loadPicture("pic\\broken.jpg", image.get()), EInvalidGraphic);
    EXPECT_TRUE(image->Picture()->Empty());
    // A valid bitmap is refused too, as this call accepts JPEG data and doesn't switch format by
    // content.
    EXPECT_THROW(r.loadPictureEntry(r.findEntry("std\\_głośnik.bmp"_pl), image.get()), EInvalidGraphic);
}

// With a size hint the 16 x 8 picture comes out at 8 x 4, the smallest scale whose height
// still reaches the hint; bad bytes raise all the same.
TEST_F(ResDatMedia, JpegWithASizeHintLoadsReduced) {
    RESDATFILE r(path);
    // Half size gives a height of 4, which meets the hint of 4; a quarter would give 2 and fall
    // short.
    ASSERT_EQ(r.loadPicture("pic\\kot.jpg", image.get(), 4), 1);
    EXPECT_EQ(image->Picture()->Width(), 8);
    EXPECT_EQ(image->Picture()->Height(), 4);
    // A hint of 0 asks for the full size.
    ASSERT_EQ(r.loadPictureEntry(r.findEntry("pic\\kot.jpg"), image.get(), 0), 1);
    EXPECT_EQ(image->Picture()->Width(), 16);
    EXPECT_THROW(r.loadPicture("pic\\broken.jpg", image.get(), 4), EInvalidGraphic);
    EXPECT_TRUE(image->Picture()->Empty());
}

TEST_F(ResDatMedia, EntriesCutAfterOpeningAreNotDecoded) {
    RESDATFILE r(path);
    // Takes off exactly the data of wav\last.wav, so the earlier entries stay whole. The name is
    // still in the directory read at opening, so playing it gives 0, a failure, and not -1 for an
    // absent name.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - contents.back().size());
    // Every entry's data now lie past the end except those before the cut; the last ones fail.
    EXPECT_EQ(r.playSound("wav\\last.wav", SND_ASYNC), 0);
    EXPECT_FALSE(backend->SoundPlaying());
    // The directory alone takes 266 bytes, so at 200 no entry has data left. The reader still
    // finds the names in memory, and each load then fails as it does for bad bytes: 0 for the
    // bitmap, an exception for the JPEG.
    std::filesystem::resize_file(path, 200);
    EXPECT_EQ(r.loadBitmap("std\\_głośnik.bmp"_pl, image.get()), 0);
    EXPECT_TRUE(image->Picture()->Empty());
    EXPECT_THROW(r.loadPicture("pic\\kot.jpg", image.get()), EInvalidGraphic);
}

TEST_F(ResDatMedia, SoundBAfterAStopsAFirst) {
    RESDATFILE r(path);
    const std::string& a = contents[0];
    const std::string& b = contents[1];
    backend->ClearSounds();
    ASSERT_NE(r.playSound("WAV\\A.WAV", SND_ASYNC), 0);
    // 300 ms into a sound of 1000 ms, so A can't have ended by itself when B starts.
    backend->Clock().Advance(300);
    ASSERT_TRUE(backend->SoundPlaying());
    ASSERT_NE(r.playSound("wav\\b.wav", SND_ASYNC), 0);

    const std::vector<SoundRecord>& s = backend->Sounds();
    // Positions of the plays in the record list, so that what happened between the two can be
    // examined below.
    std::vector<size_t> plays;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].kind == SoundRecord::Kind::Play) plays.push_back(i);
    ASSERT_EQ(plays.size(), 2u);
    const SoundRecord& playA = s[plays[0]];
    const SoundRecord& playB = s[plays[1]];
    EXPECT_EQ(playA.bytes, a.size());
    // The size and hash cover the whole entry, header included, which shows that the player
    // received the entry's bytes unchanged.
    EXPECT_EQ(playA.hash, platform::HashBytes(a.data(), a.size()));
    EXPECT_EQ(playA.durationMs, 1000);
    EXPECT_EQ(playB.bytes, b.size());
    EXPECT_EQ(playB.hash, platform::HashBytes(b.data(), b.size()));
    EXPECT_EQ(playB.timeMs, playA.timeMs + 300);
    // A was stopped before B started.
    bool stopped = false;
    // The stop has to lie between the two plays and carry B's start time. That ties it to the
    // second call: A's own end would have come at 1000 ms, not at 300.
    for (size_t i = plays[0] + 1; i < plays[1]; ++i)
        if (s[i].kind == SoundRecord::Kind::Stop && s[i].timeMs == playB.timeMs) stopped = true;
    EXPECT_TRUE(stopped);

    // B plays to its end (500 ms), then nothing plays.
    backend->Clock().Advance(499);
    EXPECT_TRUE(backend->SoundPlaying());
    // 499 + 2 = 501 ms, just past the end of a 500 ms sound; the pair of checks brackets the end
    // closely.
    backend->Clock().Advance(2);
    EXPECT_FALSE(backend->SoundPlaying());
}

// Sound A is started first and its records cleared, so an empty list means that the request for an
// absent name neither stopped A nor reached the player. The length of an absent sound is 0 and not
// an error value.
TEST_F(ResDatMedia, AbsentSoundStartsAndStopsNothing) {
    RESDATFILE r(path);
    ASSERT_NE(r.playSound("wav\\a.wav", SND_ASYNC), 0);
    backend->ClearSounds();
    EXPECT_EQ(r.playSound("wav\\brak.wav", SND_ASYNC), -1);
    EXPECT_EQ(r.soundDuration("wav\\brak.wav"), 0.0L);
    EXPECT_TRUE(backend->Sounds().empty());
    EXPECT_TRUE(backend->SoundPlaying());
}

// The entry exists, so the result is 0 and not -1. The Invalid record shows that the bytes did
// reach the player and were refused there.
TEST_F(ResDatMedia, InvalidWaveGivesThePlatformsFailure) {
    RESDATFILE r(path);
    backend->ClearSounds();
    EXPECT_EQ(r.playSound("wav\\bad.wav", SND_ASYNC), 0);
    ASSERT_FALSE(backend->Sounds().empty());
    EXPECT_EQ(backend->Sounds().back().kind, SoundRecord::Kind::Invalid);
    EXPECT_FALSE(backend->SoundPlaying());
}

TEST_F(ResDatMedia, WaveHeaderClaimingMoreThanTheEntryIsReadOnlyToItsEnd) {
    // The RIFF size says 100 MB; the entry holds a few hundred bytes. Playback must take the
    // entry's bytes only (under the sanitizers an over-read fails this test).
    std::string lying = Wave(100, 1000);
    // Bytes 4 to 7 hold the RIFF size, lowest byte first, so this writes 0x06000000, or
    // 100,663,296.
    lying[4] = lying[5] = lying[6] = 0;
    lying[7] = 0x06;
    const std::string file = dir.Write("lying.dat", Archive({"wav\\lying.wav"}, {lying}));
    RESDATFILE r(file);
    backend->ClearSounds();
    // The result is left unchecked, since playing or refusing such a sound are both acceptable.
    // What matters is that no more than the entry's 44 + 8,820 = 8,864 bytes are taken.
    r.playSound("wav\\lying.wav", SND_ASYNC);
    ASSERT_FALSE(backend->Sounds().empty());
    const SoundRecord& played = backend->Sounds().back();
    EXPECT_LE(played.bytes, lying.size());
}

TEST_F(ResDatMedia, DestroyingTheReaderStopsOnlyItsOwnSound) {
    auto player = std::make_unique<RESDATFILE>(path);
    ASSERT_NE(player->playSound("wav\\a.wav", SND_ASYNC), 0);
    {
        RESDATFILE other(path); // opened and closed while the first reader's sound plays
        EXPECT_EQ(other.error(), 0);
    }
    EXPECT_TRUE(backend->SoundPlaying());
    // Drops the record of the start, so the list compared below holds just what destroying the
    // reader causes: one stop.
    backend->ClearSounds();
    player.reset();
    EXPECT_EQ(Kinds(), (std::vector<SoundRecord::Kind>{SoundRecord::Kind::Stop}));
    EXPECT_FALSE(backend->SoundPlaying());
}

// The length is the entry's size divided by 88,200 bytes per second, with the header counted as if
// it were sound: 132,344 bytes are 132,300 + 44 and give about 1.5005 s. The entries here are
// filled with the letter x and hold no wave header, so a length taken from the contents would
// fail.
TEST_F(ResDatMedia, DurationsComeFromTheEntrySize) {
    struct Case {
        int32_t size;
        long double expected;
        long double tolerance;
    } cases[] = {
        {88200, 1.0L, 0.0L},                    // exactly one second
        {132344, 1.50049886621315192L, 1e-15L}, // 1.5 s of samples plus the 44-byte header
        {0, 0.0L, 0.0L},
        {44, 44.0L / 88200.0L, 1e-18L},
    };
    std::vector<std::string> names, data;
    for (const Case& c : cases) {
        names.push_back("wav\\n" + std::to_string(c.size) + ".wav");
        data.push_back(std::string(size_t(c.size), 'x'));
    }
    RESDATFILE r(dir.Write("durations.dat", Archive(names, data)));
    backend->ClearSounds();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const long double d = r.soundDuration(names[i]);
        // Sizes that divide evenly must match exactly; the others are compared within a tolerance,
        // narrowed to double because EXPECT_NEAR works on doubles.
        if (cases[i].tolerance == 0.0L) {
            EXPECT_EQ(d, cases[i].expected) << names[i];
        } else {
            EXPECT_NEAR(double(d), double(cases[i].expected), double(cases[i].tolerance)) << names[i];
        }
        // By name or by index the same calculation has to run, hence exact equality even for the
        // rounded values.
        EXPECT_EQ(r.entryDuration(r.findEntry(names[i])), d);
    }
    EXPECT_TRUE(backend->Sounds().empty()); // lengths read nothing and play nothing
}

// A reader that failed to open behaves like one whose archive lacks the name. Even loadPicture,
// which raises on bad data, returns -1 here, and index 0 counts as not found because there are no
// entries.
TEST_F(ResDatMedia, FailedReaderReportsNotFoundEverywhere) {
    RESDATFILE r(dir.File("missing.dat"));
    ASSERT_EQ(r.error(), -1);
    EXPECT_EQ(r.loadPicture("pic\\kot.jpg", image.get()), -1);
    EXPECT_EQ(r.loadBitmap("std\\_głośnik.bmp"_pl, image.get()), -1);
    EXPECT_EQ(r.playSound("wav\\a.wav", SND_ASYNC), -1);
    EXPECT_EQ(r.soundDuration("wav\\a.wav"), 0.0L);
    EXPECT_EQ(r.playEntry(0, SND_ASYNC), -1);
    EXPECT_EQ(r.loadBitmapEntry(0, image.get()), -1);
}

} // namespace

namespace {

// On Linux ru_maxrss is in kilobytes. It is the highest value reached so far and doesn't fall when
// memory is freed, so a difference between two calls shows even a large buffer that was already
// released in between.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Entries just over each cap, and one of 2 GiB, in an archive of a few hundred bytes on disk (its
// data a hole): each takes the path of undecodable data without being read, and a sound keeps
// the length its size gives. Reading any of them would raise the peak resident size by at
// least 256 MiB.
TEST(ResDatMediaCaps, EntriesLargerThanAnyMediumAreNotRead) {
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    archive_test::TempDir dir;
    // With the data at 4096 the largest entry ends exactly at INT32_MAX, so its end still fits a
    // signed 32-bit number.
    const int32_t huge = INT32_MAX - 4096;
    // The five entries share one offset and overlap, which the reader accepts, so a single hole
    // serves them all. Apart from the huge one, each size is one byte over the limit for its
    // medium.
    const std::vector<Record> records = {{"pic\\big.jpg", 4096, kMaxPictureEntryBytes + 1},
                                         {"std\\big.bmp", 4096, kMaxPictureEntryBytes + 1},
                                         {"wav\\big.wav", 4096, kMaxSoundEntryBytes + 1},
                                         {"wav\\huge.wav", 4096, huge},
                                         {"quimbel.txt", 4096, kMaxTextEntryBytes + 1}};
    Bytes bytes = Directory(int32_t(records.size()), records);
    // Pads the directory so that the file is 4096 bytes long and the data begin exactly at the
    // offset in the records.
    bytes.resize(4096);
    const std::string path = dir.Write("caps.dat", bytes);
    // Makes the file long enough for the largest entry without writing its data. The sum is made
    // in 64 bits.
    std::filesystem::resize_file(path, uint64_t(4096) + uint64_t(huge));

    const long before = PeakResidentKb();
    RESDATFILE r(path);
    // All five records pass the bound checks, so the failures below come from the size limits and
    // not from a rejected entry.
    ASSERT_EQ(r.count(), 5);
    auto image = std::make_unique<TImage>(nullptr);
    // The same outcomes as for broken data: an exception for the JPEG, 0 for the bitmap and the
    // sounds, and an empty picture.
    EXPECT_THROW(r.loadPicture("pic\\big.jpg", image.get()), EInvalidGraphic);
    EXPECT_TRUE(image->Picture()->Empty());
    EXPECT_EQ(r.loadBitmap("std\\big.bmp", image.get()), 0);
    EXPECT_TRUE(image->Picture()->Empty());
    backend.ClearSounds();
    for (const char* name : {"wav\\big.wav", "wav\\huge.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(r.playSound(name, SND_ASYNC), 0);
        EXPECT_FALSE(backend.SoundPlaying());
    }
    // Written in the same steps as the length it is compared with, because the match is exact and
    // another order of operations could round differently. The result is about 24,348 seconds.
    EXPECT_EQ(r.soundDuration("wav\\huge.wav"), static_cast<long double>(huge) * 0.5L * (1.0L / 44100.0L));
    EXPECT_EQ(r.soundDuration("wav\\big.wav"),
              static_cast<long double>(kMaxSoundEntryBytes + 1) * 0.5L * (1.0L / 44100.0L));
    memistream text(r, "Quimbel.txt");
    EXPECT_EQ(text.stream().get(), 0) << "read as an absent text: one zero byte";
    EXPECT_EQ(text.stream().get(), std::char_traits<char>::eof());
    // 64 * 1024 KB is 64 MiB: room for ordinary allocations, yet far below what reading one of
    // these entries would add.
    EXPECT_LT(PeakResidentKb() - before, 64 * 1024);
}

// At each cap an entry is still read (and then judged by its bytes, here zeros).
TEST(ResDatMediaCaps, EntriesAtTheCapAreRead) {
    platform::UseHeadlessBackend();
    archive_test::TempDir dir;
    // Exactly at the limit, one byte less than the text in the test above, so the two tests
    // together fix where the limit lies.
    const std::vector<Record> records = {{"quimbel.txt", 4096, kMaxTextEntryBytes}};
    Bytes bytes = Directory(1, records);
    bytes.resize(4096);
    const std::string path = dir.Write("cap.dat", bytes);
    std::filesystem::resize_file(path, uint64_t(4096) + uint64_t(kMaxTextEntryBytes));
    RESDATFILE r(path);
    memistream text(r, "quimbel.txt");
    // The position at the end is the stream's length. A refused text would give 1 here, for its
    // single zero byte.
    text.stream().seekg(0, std::ios::end);
    EXPECT_EQ(text.stream().tellg(), std::streampos(kMaxTextEntryBytes));
}
