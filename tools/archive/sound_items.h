// Writing 'SND' items, laid out as the engine reads them (little-endian; samples are 8-bit mono
// at 11025 Hz, 128 = silence):
//   raw:        the samples themselves;
//   zlib:       "ZLIB COMMPRESSED DATA FILE" and its zero byte, uint32 sample count, uint32 stream
//               length, then the zlib stream of the samples;
//   blocks:     uint16 block count N (1..1000), int32 sample count, uint16 10,240 (the most
//               samples a block holds), 2 zero bytes, N entries of int32 block offset, uint16
//               block length, uint16 block samples, then the blocks; each block codes up to 10,240
//               samples with literals, runs and delta groups (engine/sound/sound_decompressor.h);
//   recorded:   "FE", two zero bytes, then the zero-terminated name of a file in the current
//               user's folder that holds the samples.
// The block coding is lossy: every decoded sample is within 1 of the sample given (literals
// carry even values only), exact where runs and delta groups fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

enum class SoundForm { Raw, Zlib, Blocks };

inline constexpr size_t kSoundBlockSamples = 10240;
inline constexpr size_t kMaxSoundBlocks = 1000;
inline constexpr size_t kMaxRecordedNameLength = 259;

// The item of the samples in the form asked. Nothing, with the reason in *error, for no samples,
// more than the form holds (blocks: 1000 blocks of 10,240), or raw samples whose first bytes
// would be read as another form's header.
std::optional<std::vector<uint8_t>> MakeSoundItem(const std::vector<uint8_t>& samples,
                                                  SoundForm form, std::string* error = nullptr);

// The item naming a recorded file. Nothing, with the reason in *error, for an empty name, a name
// longer than 259 characters or one holding a zero byte.
std::optional<std::vector<uint8_t>> MakeRecordedSoundItem(const std::string& fileName,
                                                          std::string* error = nullptr);

// One compressed block of 1..10,240 samples (delta groups of 32 samples).
std::vector<uint8_t> CompressSoundBlock(const uint8_t* samples, size_t count);

}  // namespace lumen::tools
