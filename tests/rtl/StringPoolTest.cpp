/*
 * Checks the reference-counted string pool together with PoolString, an object that holds one
 * reference through a 32-bit handle. The tests copy, move, assign and adopt handles, then read the
 * effect through RefCount, LiveCount and Text. The pool is shared by the whole process, so live
 * counts are compared with a figure taken at the start of the test, not with fixed numbers.
 */
#include "platform/rtl/StringPool.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

using platform::PoolString;
using platform::StringPool;

namespace {

// A PoolString may carry nothing but its handle; an extra member or a virtual function would break
// these two checks.
static_assert(sizeof(PoolString) == 4);
static_assert(std::is_standard_layout_v<PoolString>);

TEST(StringPool, EmptyIsHandleZeroAndOwnsNothing) {
    const std::size_t live = StringPool::LiveCount();
    PoolString empty;
    PoolString fromEmpty(AnsiString(""));
    PoolString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(empty.Handle(), 0u);
    EXPECT_EQ(fromEmpty.Handle(), 0u);
    EXPECT_EQ(fromNull.Handle(), 0u);
    EXPECT_EQ(empty.Text(), "");
    EXPECT_EQ(StringPool::Text(0), "");
    EXPECT_EQ(StringPool::LiveCount(), live);
    // Handle 0 takes both calls without effect, so callers need no special case for empty strings.
    StringPool::AddRef(0);
    StringPool::Release(0);
}

TEST(StringPool, CopyAddsAReferenceAndTheLastReleaseFrees) {
    const std::size_t live = StringPool::LiveCount();
    // Lives outside the block so the count can still be read once all holders are gone.
    uint32_t handle;
    {
        PoolString a("Props=x;");
        handle = a.Handle();
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(StringPool::RefCount(handle), 1u);
        EXPECT_EQ(StringPool::LiveCount(), live + 1);
        {
            PoolString b = a;
            PoolString c;
            c = b;
            EXPECT_EQ(b.Handle(), handle);
            EXPECT_EQ(c.Handle(), handle);
            EXPECT_EQ(StringPool::RefCount(handle), 3u);
            // The alias keeps compilers from warning about a plain self-assignment.
            PoolString& same = c;
            c = same; // self-assignment keeps the count
            EXPECT_EQ(StringPool::RefCount(handle), 3u);
        }
        EXPECT_EQ(StringPool::RefCount(handle), 1u);
        EXPECT_EQ(a.Text(), "Props=x;");
        // A move hands the reference over: the count stays 1 and the source drops to handle 0,
        // leaving its destructor nothing to release.
        PoolString moved = std::move(a);
        EXPECT_EQ(a.Handle(), 0u);
        EXPECT_EQ(moved.Handle(), handle);
        EXPECT_EQ(StringPool::RefCount(handle), 1u);
    }
    EXPECT_EQ(StringPool::RefCount(handle), 0u);
    EXPECT_EQ(StringPool::LiveCount(), live);
}

// The slot freed last goes to the next new text, so a handle kept after its final release can end
// up naming a different string.
TEST(StringPool, ReleasedHandlesAreReused) {
    uint32_t first;
    {
        PoolString a("one");
        first = a.Handle();
    }
    PoolString b("two");
    EXPECT_EQ(b.Handle(), first);
    EXPECT_EQ(b.Text(), "two");
}

TEST(StringPool, AssignTextReplacesTheReference) {
    PoolString a("old");
    const uint32_t oldHandle = a.Handle();
    PoolString keep = a;
    // New text gives the object another handle and drops one of the two references to "old"; the
    // one in keep remains.
    a = AnsiString("new");
    EXPECT_EQ(a.Text(), "new");
    EXPECT_EQ(keep.Text(), "old");
    EXPECT_EQ(StringPool::RefCount(oldHandle), 1u);
    a = AnsiString();
    EXPECT_EQ(a.Handle(), 0u);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(StringPool, RawHandlesForTheHost) {
    // Add hands the caller one reference and AddRef makes it two. Adopt takes one over without
    // raising the count, so its destructor leaves 1 and the explicit Release brings it to 0.
    const uint32_t h = StringPool::Add("Script=;");
    EXPECT_EQ(StringPool::Text(h), "Script=;");
    StringPool::AddRef(h);
    EXPECT_EQ(StringPool::RefCount(h), 2u);
    {
        PoolString adopted = PoolString::Adopt(h); // takes over one reference
        EXPECT_EQ(adopted.Text(), "Script=;");
    }
    EXPECT_EQ(StringPool::RefCount(h), 1u);
    StringPool::Release(h);
    EXPECT_EQ(StringPool::RefCount(h), 0u);
#ifdef NDEBUG
    EXPECT_EQ(StringPool::Text(h), "") << "a released handle reads as empty";
    EXPECT_EQ(StringPool::Text(0xFFFFFFF0u), "");
#endif
}

TEST(StringPool, TextReferencesStayValidWhileThePoolGrows) {
    PoolString first("first");
    const AnsiString& ref = first.Text();
    // Keeping all objects alive forces the pool to grow instead of reusing slots; storage that
    // moved its strings would leave ref dangling.
    std::vector<PoolString> many;
    for (int i = 0; i < 10000; ++i)
        many.emplace_back(AnsiString("s").append(std::to_string(i)));
    EXPECT_EQ(ref, "first");
    EXPECT_EQ(many[9999].Text(), "s9999");
    EXPECT_TRUE(PoolString("x") == PoolString("x"));
}

} // namespace
