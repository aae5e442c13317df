#pragma once
// A text stream over a private copy of one archive entry.
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>

#include "platform/rtl/AnsiString.h"

class RESDATFILE;

class memistream {
public:
    // Never fails. A found entry gives a stream of exactly its size bytes (no terminator is
    // added; 0 bytes give an empty stream). An absent name, a reader whose archive could not
    // be opened, or an entry that can no longer be read in full gives one zero byte, as for a
    // missing text: callers that must tell these apart use findEntry themselves.
    memistream(RESDATFILE& reader, const AnsiString& name);
    memistream(RESDATFILE* reader, const AnsiString& name);
    ~memistream();
    memistream(const memistream&) = delete;
    memistream& operator=(const memistream&) = delete;

    std::istream& stream() { return *m_stream; }
    const char* data() const { return m_data.get(); }
    int32_t size() const { return m_size; }

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(char* begin, size_t size) { setg(begin, begin, begin + size); }

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    };

    void fill(RESDATFILE* reader, const AnsiString& name);

    // Declared in this order so that the stream goes first on destruction.
    std::unique_ptr<char[]> m_data;
    int32_t m_size = 0;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::istream> m_stream;
};
