// A sound decoded from its 'SND' item: a chain of sample chunks in locked global memory that the
// mixer reads in place while the sound plays.
//
// The 'SND' item (little-endian) carries 8-bit mono samples at 11025 Hz (128 = silence) without
// a format header, in one of four forms, recognised in this order:
//   1. recorded file: "FE", two zero bytes, then a zero-terminated file name in the current
//      user's folder whose whole content is the samples (made by the recording dialog);
//   2. zlib: the zero-terminated text "ZLIB COMMPRESSED DATA FILE" (27 bytes), uint32 length of
//      the samples at 27, uint32 length of the stream at 31, the zlib stream from 35;
//   3. blocks: uint16 N (1..1000), int32 at 2 (at least 1), uint16 at 6 (at most 10,240),
//      2 unused bytes, then N table entries of int32 offset of the block in the item, uint16 its
//      compressed length, uint16 the samples it decodes to; each block is in the format of
//      engine/sound/sound_decompressor.h;
//   4. raw: every other item is the samples themselves.
// Raw and zlib sounds are cut into chunks of 10,240 bytes (the last holds the rest); a block
// sound has one chunk per block.
//
// Items come from archives on disk: lengths and counts are checked against the item's size, and
// an item that does not hold up is not loaded (a block that does not decode is silence).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win/types.h"

class CResMgr;
struct ResEntry;

struct SoundChunk {
    HGLOBAL handle = nullptr;
    uint8_t* data = nullptr;  // locked while the sound is loaded
    int32_t length = 0;
    SoundChunk* previous = nullptr;
    SoundChunk* next = nullptr;
};

struct LoadedSound {
    int16_t id = 0;  // the normalised id; negative for a sound loaded reversed
    uint32_t chunkCount = 0;
    SoundChunk* chunks = nullptr;  // the first of the chain
    uint32_t size = 0;             // bytes of samples in all chunks
    int32_t freeOnStop = 1;        // cleared by KeepSoundLoaded
};

enum class SoundItemForm { RecordedFile, Compressed, Blocks, Raw };

inline constexpr int32_t kSoundChunkBytes = 10240;
inline constexpr char kCompressedSoundSignature[] = "ZLIB COMMPRESSED DATA FILE";
inline constexpr int32_t kCompressedSoundHeader = 35;  // signature with its zero, two lengths
inline constexpr int32_t kSoundBlockHeader = 10;
inline constexpr int32_t kSoundBlockEntry = 8;
inline constexpr int kMaxSoundBlocks = 1000;

// The bytes of one 'SND' item.
class SoundItemSource {
public:
    virtual ~SoundItemSource() = default;
    virtual int32_t Size() const = 0;
    // length bytes from offset in the item; false when they are not all there.
    virtual bool ReadAt(int32_t offset, void* destination, int32_t length) = 0;
};

// An item in an archive, read through its archive manager.
class ArchiveSoundSource final : public SoundItemSource {
public:
    ArchiveSoundSource(CResMgr* archive, ResEntry* entry) : m_archive(archive), m_entry(entry) {}
    int32_t Size() const override;
    bool ReadAt(int32_t offset, void* destination, int32_t length) override;

private:
    CResMgr* m_archive;
    ResEntry* m_entry;
};

// An item held in memory (tests and the fuzz target).
class MemorySoundSource final : public SoundItemSource {
public:
    MemorySoundSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int32_t Size() const override;
    bool ReadAt(int32_t offset, void* destination, int32_t length) override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

SoundItemForm SoundItemFormOf(SoundItemSource& source);

// A recorded file holds what the recording dialog wrote: 8-bit mono samples at 11025 a second,
// for at most the longest recording the engine lets it make (RecordSound keeps its time limit to
// kLongestRecordingMs). The dialog stops on its first turn past the limit and keeps what the
// input device's two 10,240-byte buffers still hold, so a recording may run a little past the
// limit, never near twice it: a file longer than that is no recording and is not loaded (it
// would otherwise be read whole into memory, whatever its size).
inline constexpr uint32_t kRecordingBytesPerSecond = 11025;
inline constexpr uint32_t kLongestRecordingMs = 5000;
inline constexpr uint32_t kLongestRecordedFile =
    2 * kLongestRecordingMs / 1000 * kRecordingBytesPerSecond;  // 110,250 bytes

// The longest recorded-file name an item may give (a Windows path's 260 characters, its zero
// included); a longer one is refused.
inline constexpr size_t kMaxRecordedFileName = 259;

// Whether name is a bare file name that stays inside the folder it is appended to: not empty, no
// folder separators, no drive, not "." or "..", no control characters, at most
// kMaxRecordedFileName characters.
bool IsPlainFileName(const std::string& name);

// The file name of a recorded-file item; false when the item is of another form, its name does
// not end within kMaxRecordedFileName characters and the item, or the name is not a plain file
// name (an archive is outside input: its names must never reach outside the user's folder).
bool RecordedFileNameOf(SoundItemSource& source, std::string* name);

// Decodes the item into a new sound with this id, reversed when the id is negative; null when it
// cannot be loaded (a short or inconsistent item, a failed inflate, no samples, or no memory). A
// recorded-file item is the whole content of its file in recordedFolder (a Windows folder path
// ending in a backslash); without a folder, or when the file is missing, empty or longer than
// kLongestRecordedFile, it does not load. The caller frees the sound with FreeLoadedSound.
LoadedSound* DecodeSoundItem(SoundItemSource& source, int16_t id,
                             const char* recordedFolder = nullptr);

// Unlocks and frees every chunk's memory, then the chain and the record. Null is ignored.
void FreeLoadedSound(LoadedSound* sound);
