#pragma once
// Reference-counted strings behind 32-bit handles, for the string fields of records shared
// with the host (whose layout fixes them at 4 bytes). Handle 0 is the empty string and
// owns nothing. Handles of released strings are reused; a released handle must not be read.
// Single-threaded use is expected; the pool locks anyway so a stray thread cannot corrupt it.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/rtl/AnsiString.h"

namespace platform {

class StringPool {
public:
    // A new entry holding `text` with one reference; 0 for an empty text.
    static uint32_t Add(const AnsiString& text);
    // The text of a live handle; the empty string for 0. A released or unknown handle
    // asserts in debug builds and reads as empty otherwise.
    static const AnsiString& Text(uint32_t handle);
    static void AddRef(uint32_t handle);
    // The last release frees the entry for reuse.
    static void Release(uint32_t handle);
    // References held on a handle (0 for 0, released or unknown handles).
    static uint32_t RefCount(uint32_t handle);
    // Live entries, for tests and leak checks.
    static std::size_t LiveCount();
};

class PoolString {
public:
    PoolString() = default;
    PoolString(const AnsiString& text) : m_handle(StringPool::Add(text)) {}
    PoolString(const char* text) : PoolString(AnsiString(text ? text : "")) {}
    PoolString(const PoolString& other) : m_handle(other.m_handle) { StringPool::AddRef(m_handle); }
    PoolString(PoolString&& other) noexcept : m_handle(other.m_handle) { other.m_handle = 0; }
    ~PoolString() { StringPool::Release(m_handle); }

    PoolString& operator=(const PoolString& other);
    PoolString& operator=(PoolString&& other) noexcept;
    PoolString& operator=(const AnsiString& text);

    // Takes over a reference the caller already holds (e.g. one made by StringPool::Add).
    static PoolString Adopt(uint32_t handle);

    const AnsiString& Text() const { return StringPool::Text(m_handle); }
    uint32_t Handle() const { return m_handle; }
    bool IsEmpty() const { return m_handle == 0; }

    friend bool operator==(const PoolString& a, const PoolString& b) { return a.Text() == b.Text(); }

private:
    uint32_t m_handle = 0;
};

static_assert(sizeof(PoolString) == 4, "record fields hold a 32-bit handle");
static_assert(std::is_standard_layout_v<PoolString>);

} // namespace platform
