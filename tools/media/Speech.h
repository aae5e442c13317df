#pragma once
// Sounds in the one format the module's sound-length rule assumes: 44,100 Hz, 16-bit, mono PCM
// WAV. Speech comes from espeak-ng's Polish voice, conversions from sox.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace toolmedia {

class ESoundTool : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises ESoundTool naming what to install when espeak-ng (when speech is wanted) or sox is not
// on PATH.
void RequireSoundTools(bool speech);

// Speaks the UTF-8 text into `out` (written whole or not at all). The text reaches espeak-ng
// through a file, never as an argument, so a sentence beginning with "-" is still a sentence.
void SpeakPolish(const std::string& utf8Text, const std::filesystem::path& out);

// Any sound file sox reads, converted to the module's format (written whole or not at all).
void ConvertToModuleWav(const std::filesystem::path& in, const std::filesystem::path& out);

// Runs sox with these effects after "-n -r 44100 -b 16 -c 1 -t wav OUT" (synthesised signals).
void SynthesiseWav(const std::vector<std::string>& effects, const std::filesystem::path& out);

// True for a RIFF PCM WAVE of 44,100 Hz, 16 bits, one channel.
bool IsModuleWav(const uint8_t* data, size_t size);
// "48000 Hz, 16-bit, 2 channels", or "not a PCM WAV".
std::string DescribeWav(const uint8_t* data, size_t size);

} // namespace toolmedia
