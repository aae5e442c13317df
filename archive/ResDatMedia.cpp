// Archive entries turned into pictures, sounds and sound lengths.
#include <algorithm>
#include <exception>
#include <memory>

#include "archive/ResDatFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/MemoryStream.h"
#include "platform/vcl/Picture.h"
#include "platform/win/MMSystem.h"

namespace {

// Seconds per byte of 16-bit mono PCM at 44,100 Hz is 0.5 * this.
constexpr long double kSecondsPerSample = 1.0L / 44100.0L;

// A temporary stream holding an entry's bytes at position 0; null when they could not be
// read in full.
std::unique_ptr<TMemoryStream> EntryStream(RESDATFILE& reader, int index) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->SetSize(std::max<int32_t>(0, reader.entry(index).size));
    if (!reader.readEntry(index, stream->Memory())) return nullptr;
    return stream;
}

} // namespace

int RESDATFILE::loadPicture(const AnsiString& name, TImage* image, int sizeHint) {
    const int index = findEntry(name);
    return index < 0 ? -1 : loadPictureEntry(index, image, sizeHint);
}

int RESDATFILE::loadPictureEntry(int index, TImage* image, int sizeHint) {
    if (index < 0 || index >= count()) return -1;
    const TJPEGImage empty;
    if (entry(index).size > kMaxPictureEntryBytes) {
        image->Picture()->SetGraphic(&empty);
        throw EInvalidGraphic("JPEG error: entry " + AnsiString(entry(index).name) +
                              " is larger than any picture");
    }
    const std::unique_ptr<TMemoryStream> stream = EntryStream(*this, index);
    image->Picture()->SetGraphic(&empty);
    // Bytes that could not be read are as undecodable as broken ones.
    if (!stream)
        throw EInvalidGraphic("JPEG error: entry " + AnsiString(entry(index).name) + " could not be read");
    static_cast<TJPEGImage*>(image->Picture()->Graphic())->LoadFromStream(stream.get(), sizeHint);
    return 1;
}

int RESDATFILE::loadBitmap(const AnsiString& name, TImage* image) {
    const int index = findEntry(name);
    return index < 0 ? -1 : loadBitmapEntry(index, image);
}

int RESDATFILE::loadBitmapEntry(int index, TImage* image) {
    if (index < 0 || index >= count()) return -1;
    const TBitmap empty;
    image->Picture()->SetGraphic(&empty);
    if (entry(index).size > kMaxPictureEntryBytes) return 0;
    const std::unique_ptr<TMemoryStream> stream = EntryStream(*this, index);
    if (!stream) return 0;
    try {
        image->Picture()->Graphic()->LoadFromStream(stream.get());
    } catch (const std::exception&) {
        return 0; // the bitmap stays empty
    }
    return 1;
}

int RESDATFILE::playSound(const AnsiString& name, uint32_t flags) {
    const int index = findEntry(name);
    return index < 0 ? -1 : playEntry(index, flags);
}

int RESDATFILE::playEntry(int index, uint32_t flags) {
    if (index < 0 || index >= count() || m_soundBuffer == nullptr) return -1;
    // First, because the buffer is about to be rewritten and a sound started from it before
    // may still be playing.
    PlaySound(nullptr, nullptr, SND_SYNC);
    s_playing = nullptr;
    // An empty entry leaves the buffer without memory, and PlaySound takes the null sound for
    // a stop: an empty placeholder entry is silence, not the system's default sound.
    if (entry(index).size > kMaxSoundEntryBytes) { // not read: no sound plays that long
        m_soundBuffer->SetSize(0);
        return 0;
    }
    m_soundBuffer->SetSize(std::max<int32_t>(0, entry(index).size));
    if (!readEntry(index, m_soundBuffer->Memory())) {
        m_soundBuffer->SetSize(0); // a cut file: play nothing rather than stale bytes
        return 0;
    }
    const BOOL result = PlaySound(m_soundBuffer->Memory(), nullptr, flags | SND_MEMORY);
    if (result != 0) s_playing = this;
    return result;
}

void RESDATFILE::stopOwnSound() {
    if (s_playing != this) return; // another reader's sound may play: leave it
    PlaySound(nullptr, nullptr, SND_SYNC);
    s_playing = nullptr;
}

long double RESDATFILE::soundDuration(const AnsiString& name) const {
    const int index = findEntry(name);
    return index < 0 ? 0.0L : entryDuration(index);
}

long double RESDATFILE::entryDuration(int index) const {
    if (index < 0 || index >= count()) return 0.0L;
    return static_cast<long double>(entry(index).size) * 0.5L * kSecondsPerSample;
}
