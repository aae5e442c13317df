#pragma once
// Sound output: one sound at a time, played from a RIFF WAVE image in memory.
//
// PlaySound(p, 0, SND_ASYNC | SND_MEMORY) ends whatever is playing, copies the wave image and
// starts it; it returns nonzero when playback started and 0 when the bytes are not a playable
// wave (then the default sound is signalled instead, as SND_NODEFAULT is not given).
// PlaySound(nullptr, 0, 0) stops the current sound; the stop is complete on return; nonzero.
//
// The image's length is read from its RIFF header. When the pointer starts a block registered
// with RegisterMemoryBlock (memory streams do this), reading never goes past that block, so a
// header that claims more than the block holds cannot read out of bounds.
#include <cstddef>

#include "platform/win/WinTypes.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_PURGE = 0x0040;
constexpr DWORD SND_NOWAIT = 0x00002000;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

BOOL PlaySound(const void* sound, HMODULE module, DWORD flags);

namespace platform {

// Bounds of heap blocks handed to PlaySound, so the RIFF length field is never trusted beyond
// the block. Registering the same start again replaces its size.
void RegisterMemoryBlock(const void* start, size_t size);
void UnregisterMemoryBlock(const void* start);

// Whether bytes form a wave the platform can play (also used to decide PlaySound's result).
bool IsPlayableWave(const void* data, size_t size);

// FNV-1a, 64 bits: how headless records identify sounds.
uint64_t HashBytes(const void* data, size_t size);

} // namespace platform
