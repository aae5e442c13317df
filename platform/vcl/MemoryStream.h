#pragma once
// Byte streams. TMemoryStream keeps its bytes in one block that callers may fill directly
// through Memory() (the archive reader reads an entry straight into it) after SetSize.
#include <cstdint>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Classes.h"

class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    ~TStream() override = default;

    // Up to count bytes; returns how many were transferred (0 at the end, or for count <= 0).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position. A target before the start raises EStreamError and leaves
    // the position where it was.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t size) = 0;
    virtual int64_t Position() const = 0;
    void SetPosition(int64_t position) { Seek(position, soBeginning); }

    // All or nothing: fewer bytes than asked raise EReadError / EWriteError.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source's position; count 0 copies the whole source from its
    // start. Returns the number of bytes copied.
    int64_t CopyFrom(TStream* source, int64_t count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

    int64_t Size() const override { return m_size; }
    // Keeps the first min(old, new) bytes; new bytes are zero. The block may move, so
    // Memory() must be read again afterwards. Size 0 frees it: Memory() is null. Position
    // stays unless it lies beyond the new end, then it moves to the end.
    void SetSize(int64_t size) override;
    int64_t Position() const override { return m_position; }

    // The bytes, Size() of them; null while the stream is empty.
    void* Memory() const { return m_memory; }

    void Clear();
    // Replaces the content with the whole of stream (from its start); position 0 afterwards.
    void LoadFromStream(TStream* stream);
    // Writes the whole content to stream at its position.
    void SaveToStream(TStream* stream) const;

private:
    void Reserve(int64_t capacity);
    // Tells PlaySound how far the bytes go, so a wave header cannot make it read past them.
    void RegisterBlock();

    uint8_t* m_memory = nullptr;
    int64_t m_size = 0;
    int64_t m_capacity = 0;
    int64_t m_position = 0;
};
