#include "archive/MemIStream.h"

#include "archive/ResDatFile.h"

memistream::memistream(RESDATFILE& reader, const AnsiString& name) {
    fill(&reader, name);
}

memistream::memistream(RESDATFILE* reader, const AnsiString& name) {
    fill(reader, name);
}

memistream::~memistream() = default;

void memistream::fill(RESDATFILE* reader, const AnsiString& name) {
    const int index = reader != nullptr ? reader->findEntry(name) : -1;
    bool found = false;
    // A text larger than any the module reads is not read: it streams as an absent one.
    if (index >= 0 && reader->entry(index).size <= kMaxTextEntryBytes) {
        m_size = reader->entry(index).size;
        // One spare byte so that a 0-byte entry still has a block to point at; never covered.
        m_data.reset(new char[size_t(m_size) + 1]);
        found = reader->readEntry(index, m_data.get());
    }
    if (!found) {
        m_size = 1;
        m_data.reset(new char[1]{0});
    }
    m_buffer = std::make_unique<Buffer>(m_data.get(), size_t(m_size));
    m_stream = std::make_unique<std::istream>(m_buffer.get());
}

memistream::Buffer::pos_type memistream::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : size;
    const off_type target = base + off;
    if (target < 0 || target > size) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

memistream::Buffer::pos_type memistream::Buffer::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}
