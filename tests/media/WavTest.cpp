// WAV parsing: RIFF files assembled chunk by chunk here.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/Wav.h"

namespace {

using platform::ParseWav;
using Bytes = std::vector<uint8_t>;

// Builds RIFF files in memory and checks how ParseWav reads them. Fmt or Extensible makes the body
// of a format chunk and Samples that of a data chunk; Riff strings the chunks together, with sizes
// written low byte first. The tests cover playable files with hand-computed sample offsets, files
// to be refused, each truncation of one file, and random bytes. A result's samples pointer refers
// into the bytes passed in, so those must outlive it.
void Append16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

struct Chunk {
    std::string id;
    Bytes body;
    // Signed and 64 bits wide, so that a declared 0xFFFFFFFF stays distinct from -1.
    int64_t declared = -1; // size field; -1 = the body's length
};

Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
    Bytes b(12, 0);
    std::memcpy(b.data(), "RIFF", 4);
    std::memcpy(b.data() + 8, form, 4);
    for (const Chunk& c : chunks) {
        b.insert(b.end(), c.id.begin(), c.id.end());
        Append32(b, c.declared < 0 ? uint32_t(c.body.size()) : uint32_t(c.declared));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // The pad byte is not counted in the size field: a 5-byte body declares 5 and takes 6.
        if (c.body.size() % 2) b.push_back(0);
    }
    // Known only once all chunks are in. It leaves out the first 8 bytes: a 16-byte format body
    // and 100 sample bytes make a file of 144 bytes and a value of 136.
    const uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = uint8_t(riff >> (8 * i));
    return b;
}

Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    Append16(f, tag), Append16(f, channels), Append32(f, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    // Integer division makes 12-bit mono 1 byte per frame.
    Append32(f, rate * channels * bits / 8), Append16(f, channels * bits / 8), Append16(f, bits);
    return f;
}

Bytes Extensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f = Fmt(0xFFFE, channels, rate, bits);
    // 22 counts the bytes after this field: valid bits 2, channel mask 4, sub-format 16. The mask
    // is front left and right (3) for stereo, front centre (4) otherwise.
    Append16(f, 22), Append16(f, bits), Append32(f, channels == 2 ? 3 : 4);
    Append16(f, subTag);
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    f.insert(f.end(), tail, tail + 14);
    return f;
}

// Starts at 1 and steps by 7, so the value 1 does not return within 256 bytes; AcceptsPlayablePcm
// can tell the first sample byte from those after it.
Bytes Samples(size_t n) {
    Bytes s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = uint8_t(i * 7 + 1);
    return s;
}

struct Good {
    const char* name;
    Bytes file;
    int channels, rate, bits;
    size_t sampleStart, sampleBytes;
};

std::vector<Good> GoodCases() {
    std::vector<Good> g;
    // Offset 44 is 12 for the RIFF header, 8 + 16 for the format chunk and 8 for the data chunk's
    // own header.
    g.push_back(
        {"mono16", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", Samples(100)}}), 1, 44100, 16, 44, 100});
    g.push_back(
        {"stereo8", Riff({{"fmt ", Fmt(1, 2, 22050, 8)}, {"data", Samples(64)}}), 2, 22050, 8, 44, 64});
    g.push_back({"stereo16_odd_rate", Riff({{"fmt ", Fmt(1, 2, 7919, 16)}, {"data", Samples(8)}}), 2, 7919,
                 16, 44, 8});
    g.push_back({"extensible_pcm", Riff({{"fmt ", Extensible(1, 2, 48000, 16)}, {"data", Samples(40)}}), 2,
                 48000, 16, 12 + 8 + 40 + 8, 40});
    // An odd-sized chunk in front is padded to an even length before the next one.
    g.push_back({"odd_list_chunk_first",
                 Riff({{"LIST", Samples(5)}, {"fmt ", Fmt(1, 1, 8000, 8)}, {"data", Samples(3)}}), 1, 8000, 8,
                 12 + 8 + 6 + 8 + 16 + 8, 3});
    // An 18-byte format chunk (with an empty extension) is still PCM.
    Bytes fmt18 = Fmt(1, 1, 11025, 16);
    Append16(fmt18, 0);
    g.push_back({"fmt18", Riff({{"fmt ", fmt18}, {"fact", Samples(4)}, {"data", Samples(10)}}), 1, 11025, 16,
                 12 + 8 + 18 + 8 + 4 + 8, 10});
    // The walk has to go on past the data to find the format; the samples begin at 12 + 8 = 20.
    g.push_back(
        {"data_before_fmt", Riff({{"data", Samples(6)}, {"fmt ", Fmt(1, 1, 8000, 16)}}), 1, 8000, 16, 20, 6});
    // Declared longer than what exists: the whole frames that exist.
    g.push_back({"data_short", Riff({{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", Samples(10), 4000}}), 2, 44100,
                 16, 44, 8});
    // Added to offset 44 in 32 bits, this size would wrap round to 43; it must count as running to
    // the end of the file.
    g.push_back({"data_size_unknown",
                 Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", Samples(6), 0xFFFFFFFF}}), 1, 44100, 16, 44,
                 6});
    // A trailing odd byte of a 16-bit mono chunk is not a sample.
    g.push_back({"data_odd_length_16bit", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", Samples(7)}}), 1,
                 44100, 16, 44, 6});
    // A file without samples is still playable: the pointer then equals the end of the file.
    g.push_back({"empty_data", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", {}}}), 1, 44100, 16, 44, 0});
    return g;
}

TEST(WavParse, AcceptsPlayablePcm) {
    for (const Good& c : GoodCases()) {
        const auto info = ParseWav(c.file.data(), c.file.size());
        ASSERT_TRUE(info.has_value()) << c.name;
        EXPECT_EQ(info->channels, c.channels) << c.name;
        EXPECT_EQ(info->sampleRate, c.rate) << c.name;
        EXPECT_EQ(info->bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(info->samples, c.file.data() + c.sampleStart) << c.name;
        EXPECT_EQ(info->sampleBytes, c.sampleBytes) << c.name;
        if (c.sampleBytes > 0) {
            EXPECT_EQ(info->samples[0], 1) << c.name << ": first sample byte";
        }
    }
}

TEST(WavParse, RefusesWhatIsNotPlayable) {
    const Bytes data = Samples(16);
    Bytes shortFmt = Fmt(1, 1, 44100, 16);
    shortFmt.resize(14);
    Bytes extensibleShort = Extensible(1, 1, 44100, 16);
    // The sub-format starts at byte 24, so its PCM tag is still there but only 6 of its 16 bytes.
    extensibleShort.resize(30);
    Bytes badGuid = Extensible(1, 1, 44100, 16);
    // The PCM tag in front stays right, so the refusal depends on the rest of the identifier being
    // compared.
    badGuid.back() ^= 0xFF;
    struct Bad {
        const char* name;
        Bytes file;
    } cases[] = {
        {"rifx",
         [&] {
             Bytes b = Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", data}});
             b[3] = 'X';
             return b;
         }()},
        {"avi_form", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", data}}, "AVI ")},
        {"no_fmt", Riff({{"data", data}})},
        {"no_data", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}})},
        {"float", Riff({{"fmt ", Fmt(3, 1, 44100, 32)}, {"data", data}})},
        {"adpcm", Riff({{"fmt ", Fmt(2, 1, 44100, 4)}, {"data", data}})},
        {"extensible_float", Riff({{"fmt ", Extensible(3, 1, 44100, 16)}, {"data", data}})},
        {"extensible_short", Riff({{"fmt ", extensibleShort}, {"data", data}})},
        {"extensible_bad_guid", Riff({{"fmt ", badGuid}, {"data", data}})},
        {"zero_channels", Riff({{"fmt ", Fmt(1, 0, 44100, 16)}, {"data", data}})},
        {"three_channels", Riff({{"fmt ", Fmt(1, 3, 44100, 16)}, {"data", data}})},
        {"bits24", Riff({{"fmt ", Fmt(1, 1, 44100, 24)}, {"data", data}})},
        {"bits12", Riff({{"fmt ", Fmt(1, 1, 44100, 12)}, {"data", data}})},
        {"rate0", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", data}})},
        {"fmt_too_short", Riff({{"fmt ", shortFmt}, {"data", data}})},
        {"fmt_cut_by_end", Riff({{"fmt ", Fmt(1, 1, 44100, 16), 400}})},
        {"empty", {}},
    };
    for (const Bad& c : cases)
        EXPECT_FALSE(ParseWav(c.file.data(), c.file.size()).has_value()) << c.name;
    EXPECT_FALSE(ParseWav(nullptr, 0).has_value());
}

// Cut before the sample bytes begin: not playable. Cut inside them: the whole frames left.
TEST(WavParse, EveryTruncation) {
    const Bytes file = Riff({{"LIST", Samples(3)}, {"fmt ", Fmt(1, 2, 44100, 16)}, {"data", Samples(24)}});
    // The 3-byte LIST body takes 4 with its pad, which puts the samples at 56.
    const size_t start = 12 + 8 + 4 + 8 + 16 + 8;
    ASSERT_EQ(file.size(), start + 24);
    for (size_t len = 0; len <= file.size(); ++len) {
        const auto info = ParseWav(file.data(), len);
        if (len < start) {
            EXPECT_FALSE(info.has_value()) << "cut at " << len;
        } else {
            ASSERT_TRUE(info.has_value()) << "cut at " << len;
            EXPECT_EQ(info->samples, file.data() + start);
            // A stereo 16-bit frame is 4 bytes: a cut at 63 leaves 7 sample bytes, so 4 count. A
            // cut at exactly 56 is accepted with none.
            EXPECT_EQ(info->sampleBytes, (len - start) / 4 * 4) << "cut at " << len;
        }
    }
}

TEST(WavParse, GarbageStaysInsideTheBytes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        Bytes b(12 + rng() % 120);
        for (auto& x : b)
            x = uint8_t(rng());
        std::memcpy(b.data(), "RIFF", 4);
        std::memcpy(b.data() + 8, "WAVE", 4);
        // Seed some real chunk ids so the walk gets somewhere.
        if (b.size() > 40 && round % 2)
            std::memcpy(b.data() + 12, "fmt ", 4), b[16] = 16, b[17] = b[18] = b[19] = 0;
        const auto info = ParseWav(b.data(), b.size());
        // A refusal is acceptable in any round; a result must describe a range within the buffer.
        if (info) {
            ASSERT_GE(info->samples, b.data());
            ASSERT_LE(info->samples + info->sampleBytes, b.data() + b.size());
            ASSERT_TRUE(info->channels == 1 || info->channels == 2);
        }
    }
}

} // namespace
