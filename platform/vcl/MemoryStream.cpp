// TStream helpers and TMemoryStream.
#include "platform/vcl/MemoryStream.h"

#include "platform/win/MMSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// ---- TStream ----

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A count of 0 never reaches Read. Anything else must arrive in a single Read call, or the
    // caller gets the exception.
    if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream* source, int64_t count) {
    if (source == nullptr) throw EStreamError("No source stream to copy from");
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    if (count < 0) throw EStreamError("Negative byte count to copy");
    uint8_t chunk[8192];
    int64_t left = count;
    while (left > 0) {
        // 20000 bytes go as 8192, 8192 and 3616. If the source ends early ReadBuffer raises, and
        // the chunks before that are already written.
        const int64_t n = std::min<int64_t>(left, sizeof chunk);
        source->ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        left -= n;
    }
    return count;
}

// ---- TMemoryStream ----

TMemoryStream::~TMemoryStream() {
    // The registration must go before the block does, or it would refer to freed memory.
    platform::UnregisterMemoryBlock(m_memory);
    std::free(m_memory);
}

void TMemoryStream::RegisterBlock() {
    // Registers the size, not the larger capacity, so callers set m_size first.
    if (m_memory) platform::RegisterMemoryBlock(m_memory, static_cast<size_t>(m_size));
}

void TMemoryStream::Reserve(int64_t capacity) {
    if (capacity == m_capacity) return;
    // realloc may move the block, so its old address is withdrawn first. Callers register the
    // block again once the size is settled.
    platform::UnregisterMemoryBlock(m_memory);
    // Handled apart because realloc with size 0 does not dependably free the block and return
    // null.
    if (capacity == 0) {
        std::free(m_memory);
        m_memory = nullptr;
        m_capacity = 0;
        return;
    }
    if (static_cast<uint64_t>(capacity) > std::numeric_limits<size_t>::max())
        throw EStreamError("Out of memory while expanding memory stream");
    // Kept in its own variable: on failure realloc returns null but leaves the old block
    // allocated, and m_memory must go on owning it.
    void* grown = std::realloc(m_memory, static_cast<size_t>(capacity));
    if (grown == nullptr) throw EStreamError("Out of memory while expanding memory stream");
    m_memory = static_cast<uint8_t*>(grown);
    m_capacity = capacity;
}

void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) throw EStreamError("Invalid stream size " + std::to_string(size));
    const int64_t old = m_size;
    // Capacity becomes exactly size, without the spare room Write adds. Growing from 100 to 300
    // then zeroes bytes 100 to 299, which realloc leaves undefined.
    Reserve(size);
    if (size > old) std::memset(m_memory + old, 0, static_cast<size_t>(size - old));
    m_size = size;
    RegisterBlock();
    if (m_position > m_size) m_position = m_size;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // Seek may have put the position beyond the end; without this test the count below would be
    // negative.
    if (count <= 0 || m_position >= m_size) return 0;
    const int64_t n = std::min(count, m_size - m_position);
    std::memcpy(buffer, m_memory + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // Tested by subtraction, since m_position + count could itself overflow.
    if (count > std::numeric_limits<int64_t>::max() - m_position)
        throw EStreamError("Out of memory while expanding memory stream");
    const int64_t end = m_position + count;
    // A first one-byte write reserves 256 bytes. When that is full, the write ending at 257 asks
    // for max(257, 384) = 384.
    if (end > m_capacity) {
        // Grow by half again at least, so writing byte by byte is not quadratic.
        const int64_t wanted = std::max(end, m_capacity + m_capacity / 2);
        Reserve(std::max<int64_t>(wanted, 256));
    }
    // After a seek past the end the gap holds undefined bytes. With size 10 and position 15, bytes
    // 10 to 14 are cleared.
    if (m_position > m_size) std::memset(m_memory + m_size, 0, static_cast<size_t>(m_position - m_size));
    std::memcpy(m_memory + m_position, buffer, static_cast<size_t>(count));
    m_position = end;
    if (end > m_size) m_size = end;
    // Needed even when the block did not move, because the registered size must follow m_size.
    RegisterBlock();
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    switch (origin) {
    case soBeginning:
        base = 0;
        break;
    case soCurrent:
        base = m_position;
        break;
    case soEnd:
        base = m_size;
        break;
    }
    // The overflow test comes first so that base + offset is only computed when it fits. base is
    // never negative, so a negative offset cannot overflow.
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0)
        throw EStreamError("Invalid stream position");
    m_position = base + offset; // past the end is allowed: a later Write fills the gap with zeros
    return m_position;
}

void TMemoryStream::Clear() {
    Reserve(0);
    m_size = 0;
    m_position = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
    if (stream == nullptr) throw EStreamError("No stream to load from");
    if (stream == this) {
        m_position = 0;
        return;
    }
    stream->SetPosition(0);
    const int64_t n = stream->Size();
    // Sizes the block before it is filled. For an empty source this frees it, and the read is
    // skipped.
    SetSize(n);
    if (n > 0) stream->ReadBuffer(m_memory, n);
    m_position = 0;
}

void TMemoryStream::SaveToStream(TStream* stream) const {
    if (stream == nullptr) throw EStreamError("No stream to save to");
    if (m_size == 0) return;
    if (stream == this) {
        // Writing into ourselves may move the block being read: go through a copy.
        std::vector<uint8_t> copy(m_memory, m_memory + m_size);
        stream->WriteBuffer(copy.data(), m_size);
        return;
    }
    stream->WriteBuffer(m_memory, m_size);
}
