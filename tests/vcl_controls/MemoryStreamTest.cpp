// TMemoryStream: the Size / Memory / Position rules the archive reader relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vcl/MemoryStream.h"

namespace {

// Copies the whole content from the first byte, whatever Position is, and leaves Position alone. A
// null Memory gives an empty vector, so no pointer arithmetic is done on null.
std::vector<uint8_t> Bytes(const TMemoryStream& s) {
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return p ? std::vector<uint8_t>(p, p + s.Size()) : std::vector<uint8_t>{};
}

TEST(MemoryStream, EmptyStreamHasNoMemory) {
    TMemoryStream s;
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Memory(), nullptr);
    // The 7 is a sentinel: a read at the end must return 0 and also leave the buffer untouched.
    uint8_t b = 7;
    EXPECT_EQ(s.Read(&b, 1), 0);
    EXPECT_EQ(b, 7);
}

TEST(MemoryStream, SetSizeKeepsOldBytesZeroesNewOnesAndZeroFreesTheBlock) {
    TMemoryStream s;
    s.SetSize(4);
    ASSERT_NE(s.Memory(), nullptr);
    std::memcpy(s.Memory(), "abcd", 4); // filled directly, as a file read into it does
    EXPECT_EQ(s.Position(), 0);

    s.SetSize(100000); // may move the block
    auto grown = Bytes(s);
    EXPECT_EQ(std::vector<uint8_t>(grown.begin(), grown.begin() + 4),
              (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_TRUE(std::all_of(grown.begin() + 4, grown.end(), [](uint8_t b) { return b == 0; }));

    s.SetSize(2);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{'a', 'b'}));
    s.SetSize(0);
    EXPECT_EQ(s.Memory(), nullptr);
    // A negative size raises instead of being treated like 0, even on a stream that is already
    // empty.
    EXPECT_THROW(s.SetSize(-1), EStreamError);
}

// The expected position is the smaller of position and newSize: 8 cut to size 5 gives 5, while 5
// at size 5 stays, since standing exactly at the end is allowed.
struct PositionCase {
    int64_t position, newSize, expected;
};

TEST(MemoryStream, SetSizeMovesPositionOnlyWhenItWouldLieBeyondTheEnd) {
    const PositionCase cases[] = {
        {0, 10, 0}, {0, 0, 0}, {5, 20, 5}, {5, 5, 5}, {8, 5, 5}, {10, 0, 0},
    };
    for (const auto& c : cases) {
        TMemoryStream s;
        s.SetSize(10);
        s.SetPosition(c.position);
        s.SetSize(c.newSize);
        EXPECT_EQ(s.Position(), c.expected) << "from " << c.position << " to size " << c.newSize;
    }
}

TEST(MemoryStream, ReadAndSeekStayInsideTheBytes) {
    TMemoryStream s;
    s.WriteBuffer("0123456789", 10);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.Seek(-3, soEnd), 7);
    char buf[8] = {};
    // From position 7 only three bytes are left, so Read returns the short count 3, and at the end
    // 0, without raising.
    EXPECT_EQ(s.Read(buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_EQ(s.Seek(2, soBeginning), 2);
    EXPECT_EQ(s.Seek(3, soCurrent), 5);
    // Position 5 leaves five bytes, one fewer than asked for. Unlike Read, ReadBuffer raises on a
    // short count.
    EXPECT_THROW(s.ReadBuffer(buf, 6), EReadError);

    // A seek before the start is refused and leaves the position where it was.
    s.SetPosition(4);
    EXPECT_THROW(s.Seek(-5, soCurrent), EStreamError);
    EXPECT_EQ(s.Position(), 4);
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    s.SetPosition(5);
    // Moving beyond the end does not grow the stream; the write does. One byte at position 5 makes
    // the size 6, with bytes 2 to 4 as the zero gap.
    EXPECT_EQ(s.Size(), 2);
    s.WriteBuffer("z", 1);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 'z'}));
}

TEST(MemoryStream, LoadFromStreamAndCopyFromTakeTheWholeSource) {
    TMemoryStream src;
    std::vector<uint8_t> data(20000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    src.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));

    TMemoryStream loaded;
    loaded.WriteBuffer("old", 3);
    // The source stands at its end after the write above, so taking everything means reading from
    // its start. The three old bytes must go too, not just be overwritten.
    loaded.LoadFromStream(&src);
    EXPECT_EQ(Bytes(loaded), data);
    EXPECT_EQ(loaded.Position(), 0);

    TMemoryStream copied;
    // Ten bytes before the end of 20000, so a counted copy starts at the source's position and
    // uses up exactly what is left.
    src.SetPosition(19990);
    EXPECT_EQ(copied.CopyFrom(&src, 10), 10);
    EXPECT_EQ(Bytes(copied), std::vector<uint8_t>(data.end() - 10, data.end()));
    EXPECT_THROW(copied.CopyFrom(&src, 1), EReadError); // src is at its end
    // The size below is 10 + 20000, which also shows that the failed copy added nothing.
    EXPECT_EQ(copied.CopyFrom(&src, 0), 20000);         // 0 = everything, from the start
    EXPECT_EQ(copied.Size(), 20010);

    // The position is at the end, 20010, so the copy is appended there rather than written over
    // the start.
    copied.SaveToStream(&copied); // into itself: doubles, no use of a moved block
    EXPECT_EQ(copied.Size(), 40020);
}

} // namespace
