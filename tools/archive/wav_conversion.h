// Converting WAV files into the engine's sound: 8-bit unsigned mono samples at 11025 Hz.
// Taken: uncompressed PCM of 8, 16, 24 or 32 bits and 32-bit floating point (also in the
// extensible header), any number of channels and any rate. Channels are averaged into one, other
// rates are resampled by linear interpolation, and each sample is rounded to 8 bits; a file that
// is already 8-bit mono at 11025 Hz keeps its samples byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

inline constexpr uint32_t kEngineSampleRate = 11025;

// Nothing, with the reason in *error, for bytes that are not a WAV file of a kind taken, or one
// without samples.
std::optional<std::vector<uint8_t>> SoundSamplesFromWav(const std::vector<uint8_t>& file,
                                                        std::string* error = nullptr);

// The same for a host file.
std::optional<std::vector<uint8_t>> SoundSamplesFromWavFile(const std::string& hostPath,
                                                            std::string* error = nullptr);

// The 'SND' item of a WAV file's sound: raw samples, or the zlib form when that is smaller (or
// when the samples would be read as another form's header).
std::optional<std::vector<uint8_t>> SoundItemFromWav(const std::string& hostPath,
                                                     std::string* error = nullptr);

}  // namespace lumen::tools
