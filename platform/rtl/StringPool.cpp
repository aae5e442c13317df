/*
 * Keeps reference-counted texts in numbered slots and hands out the slot number as a handle. A
 * slot is filled by Add, shared through AddRef and put on a free list by the last Release, from
 * where a later Add takes it again. PoolString wraps one reference, and its assignments keep the
 * counts balanced. All slots live in one process-wide pool, and each access to them takes its
 * lock.
 */
#include "platform/rtl/StringPool.h"

#include <cassert>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Entry {
    AnsiString text;
    uint32_t refs = 0; // 0 = free
};

struct Pool {
    std::mutex lock;
    std::deque<Entry> entries; // handle h lives at entries[h - 1]; a deque keeps references stable
    std::vector<uint32_t> free;
    std::size_t live = 0;

    // The caller must hold the lock.
    Entry* Find(uint32_t handle) {
        if (handle == 0 || handle > entries.size()) return nullptr;
        Entry& e = entries[handle - 1];
        return e.refs ? &e : nullptr;
    }
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed: strings may be released during exit
    return *pool;
}

const AnsiString kEmpty;

} // namespace

// Equal texts are not merged: each call makes its own entry.
uint32_t StringPool::Add(const AnsiString& text) {
    if (text.empty()) return 0;
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.lock);
    uint32_t handle;
    if (!p.free.empty()) {
        handle = p.free.back();
        p.free.pop_back();
    } else {
        p.entries.emplace_back();
        // The size after appending is the new handle: the third slot gets 3.
        handle = static_cast<uint32_t>(p.entries.size());
    }
    Entry& e = p.entries[handle - 1];
    e.text = text;
    e.refs = 1;
    ++p.live;
    return handle;
}

// The reference outlives the lock, but only until the handle's last release.
const AnsiString& StringPool::Text(uint32_t handle) {
    if (handle == 0) return kEmpty;
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.lock);
    const Entry* e = p.Find(handle);
    assert(e && "read of a released or unknown string handle");
    return e ? e->text : kEmpty;
}

void StringPool::AddRef(uint32_t handle) {
    if (handle == 0) return;
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.lock);
    Entry* e = p.Find(handle);
    assert(e && "reference to a released or unknown string handle");
    if (e) ++e->refs;
}

void StringPool::Release(uint32_t handle) {
    if (handle == 0) return;
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.lock);
    Entry* e = p.Find(handle);
    assert(e && "release of a released or unknown string handle");
    if (!e || --e->refs != 0) return;
    // Frees the text at once; the slot itself stays for reuse.
    e->text = AnsiString();
    p.free.push_back(handle);
    --p.live;
}

uint32_t StringPool::RefCount(uint32_t handle) {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.lock);
    const Entry* e = p.Find(handle);
    return e ? e->refs : 0;
}

std::size_t StringPool::LiveCount() {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.live;
}

PoolString& PoolString::operator=(const PoolString& other) {
    if (this != &other) {
        StringPool::AddRef(other.m_handle);
        StringPool::Release(m_handle);
        m_handle = other.m_handle;
    }
    return *this;
}

PoolString& PoolString::operator=(PoolString&& other) noexcept {
    if (this != &other) {
        StringPool::Release(m_handle);
        m_handle = other.m_handle;
        // The reference moves without touching its count, so the source must forget it.
        other.m_handle = 0;
    }
    return *this;
}

PoolString& PoolString::operator=(const AnsiString& text) {
    // Copy first: text may be this string's own Text(), which Release could empty.
    const uint32_t handle = StringPool::Add(text);
    StringPool::Release(m_handle);
    m_handle = handle;
    return *this;
}

// Adds no reference, so the caller must not release the handle again.
PoolString PoolString::Adopt(uint32_t handle) {
    PoolString s;
    s.m_handle = handle;
    return s;
}

} // namespace platform
