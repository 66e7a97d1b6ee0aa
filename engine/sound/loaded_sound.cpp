#include "engine/sound/loaded_sound.h"
#include "platform/win/little_endian.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/res_mgr.h"
#include "engine/sound/sound_decompressor.h"
#include "platform/win/crt_files.h"
#include "platform/win/global_memory.h"

namespace {

constexpr int32_t kProbeBytes = 100;
constexpr int32_t kSignatureBytes = sizeof kCompressedSoundSignature;  // with its zero
constexpr int32_t kMaxBlockSamples = 10240;
// deflate cannot expand data by more than this factor, so a stream of n bytes never holds more
// than n times this many samples; a larger claim is a damaged item.
constexpr uint64_t kMaxInflateRatio = 1032;
// A block's first sample follows its 8-byte header; every further code byte yields at most 63
// samples (a run), so a block of n bytes decodes to at most 1 + 63 (n - 9) samples.
constexpr int32_t kBlockPreamble = 9;
constexpr int32_t kMaxSamplesPerCode = 63;

// A block of fixed global memory for a buffer the load needs only for a moment.
class TempBuffer {
public:
    explicit TempBuffer(size_t bytes) : m_handle(GlobalAlloc(GMEM_FIXED, bytes)) {
        if (m_handle) m_data = static_cast<uint8_t*>(GlobalLock(m_handle));
    }
    ~TempBuffer() {
        if (m_handle) GlobalFree(m_handle);
    }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
    uint8_t* Get() const { return m_data; }

private:
    HGLOBAL m_handle;
    uint8_t* m_data = nullptr;
};

// Builds the chunk chain of a sound; frees what it built unless it is released.
class SoundBuilder {
public:
    explicit SoundBuilder(int16_t id) : m_sound(new (std::nothrow) LoadedSound) {
        if (m_sound) m_sound->id = id;
    }
    ~SoundBuilder() { FreeLoadedSound(m_sound); }
    SoundBuilder(const SoundBuilder&) = delete;
    SoundBuilder& operator=(const SoundBuilder&) = delete;

    bool Valid() const { return m_sound != nullptr; }
    LoadedSound* Release() { return std::exchange(m_sound, nullptr); }

    // A new locked chunk of length bytes at the end of the chain; null when memory fails.
    SoundChunk* AddChunk(int32_t length) {
        if (!m_sound || length <= 0) return nullptr;
        auto* chunk = new (std::nothrow) SoundChunk;
        if (!chunk) return nullptr;
        chunk->handle = GlobalAlloc(GMEM_MOVEABLE, size_t(length));
        if (chunk->handle) chunk->data = static_cast<uint8_t*>(GlobalLock(chunk->handle));
        chunk->length = length;
        // Linked even when the memory failed, so the chain's free takes it with the rest.
        chunk->previous = m_tail;
        if (m_tail)
            m_tail->next = chunk;
        else
            m_sound->chunks = chunk;
        m_tail = chunk;
        ++m_sound->chunkCount;
        if (!chunk->data) return nullptr;
        m_sound->size += uint32_t(length);
        return chunk;
    }

    // Chunks of kSoundChunkBytes for length bytes, the last holding the rest.
    bool AddChunksFor(uint32_t length) {
        if (length == 0) return false;
        for (uint32_t left = length; left > 0;) {
            const uint32_t take = left < uint32_t(kSoundChunkBytes) ? left : kSoundChunkBytes;
            if (!AddChunk(int32_t(take))) return false;
            left -= take;
        }
        return true;
    }

    LoadedSound* Sound() const { return m_sound; }

private:
    LoadedSound* m_sound;
    SoundChunk* m_tail = nullptr;
};

// The recorded file's whole content, chunked like a raw item.
bool LoadRecordedFile(SoundItemSource& source, SoundBuilder& builder, const char* folder) {
    std::string name;
    if (!folder || !RecordedFileNameOf(source, &name)) return false;
    const std::string path = std::string(folder) + name;
    std::FILE* file = crt::fopen(path.c_str(), "rb");
    if (!file) return false;
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long length = std::ftell(file);
    if (length <= 0 || length > long(kLongestRecordedFile) || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    if (!builder.AddChunksFor(uint32_t(length))) return false;
    for (SoundChunk* chunk = builder.Sound()->chunks; chunk; chunk = chunk->next)
        if (std::fread(chunk->data, 1, size_t(chunk->length), file) != size_t(chunk->length))
            return false;
    return true;
}

bool LoadCompressed(SoundItemSource& source, SoundBuilder& builder) {
    uint8_t header[kCompressedSoundHeader];
    if (!source.ReadAt(0, header, kCompressedSoundHeader)) return false;
    const uint32_t samples = lumen::ReadLe32(header + kSignatureBytes);
    const uint32_t streamLength = lumen::ReadLe32(header + kSignatureBytes + 4);
    const uint32_t room = uint32_t(source.Size() - kCompressedSoundHeader);
    if (samples == 0 || streamLength > room) return false;
    if (uint64_t(samples) > uint64_t(streamLength) * kMaxInflateRatio) return false;

    TempBuffer stream(streamLength);
    TempBuffer inflated(samples);
    if ((!stream.Get() && streamLength > 0) || !inflated.Get()) return false;
    if (!source.ReadAt(kCompressedSoundHeader, stream.Get(), int32_t(streamLength))) return false;
    uLongf length = samples;
    if (uncompress(inflated.Get(), &length, stream.Get(), streamLength) != Z_OK) return false;
    // The stream may hold fewer samples than the header says: its own length counts.
    if (!builder.AddChunksFor(uint32_t(length))) return false;
    const uint8_t* from = inflated.Get();
    for (SoundChunk* chunk = builder.Sound()->chunks; chunk; chunk = chunk->next) {
        std::memcpy(chunk->data, from, size_t(chunk->length));
        from += chunk->length;
    }
    return true;
}

bool IsBlockHeader(const uint8_t* h) {
    const uint16_t count = lumen::ReadLe16(h);
    return count >= 1 && count <= kMaxSoundBlocks && int32_t(lumen::ReadLe32(h + 2)) >= 1 &&
           lumen::ReadLe16(h + 6) <= kMaxBlockSamples;
}

bool LoadBlocks(SoundItemSource& source, SoundBuilder& builder) {
    uint8_t header[kSoundBlockHeader];
    if (!source.ReadAt(0, header, kSoundBlockHeader)) return false;
    const int count = lumen::ReadLe16(header);
    struct Entry {
        int32_t offset;
        int32_t length;
        int32_t samples;
    };
    Entry entries[kMaxSoundBlocks];
    const int64_t size = source.Size();
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t raw[kSoundBlockEntry];
        if (!source.ReadAt(kSoundBlockHeader + i * kSoundBlockEntry, raw, kSoundBlockEntry))
            return false;
        Entry& e = entries[i];
        e.offset = int32_t(lumen::ReadLe32(raw));
        e.length = lumen::ReadLe16(raw + 4);
        e.samples = lumen::ReadLe16(raw + 6);
        if (e.offset < 0 || e.offset > size - e.length) return false;
        const int32_t most =
            1 + kMaxSamplesPerCode * (e.length > kBlockPreamble ? e.length - kBlockPreamble : 0);
        if (e.samples > most) return false;
        total += e.samples;
    }
    // Blocks that share their bytes could claim the same samples many times over: all of them
    // together cannot hold more than the item's bytes allow.
    if (total > count + size * kMaxSamplesPerCode) return false;
    for (int i = 0; i < count; ++i)
        if (!builder.AddChunk(entries[i].samples)) return false;
    SoundChunk* chunk = builder.Sound()->chunks;
    for (int i = 0; i < count; ++i, chunk = chunk->next) {
        const Entry& e = entries[i];
        TempBuffer block(size_t(e.length));
        if (!block.Get()) return false;
        if (!source.ReadAt(e.offset, block.Get(), e.length)) return false;
        // A block that decodes to fewer samples than its entry says ends in silence.
        std::memset(chunk->data, 128, size_t(chunk->length));
        DecompressSound(block.Get(), size_t(e.length), chunk->data, size_t(chunk->length));
    }
    return true;
}

bool LoadRaw(SoundItemSource& source, SoundBuilder& builder) {
    if (!builder.AddChunksFor(uint32_t(source.Size()))) return false;
    int32_t offset = 0;
    for (SoundChunk* chunk = builder.Sound()->chunks; chunk; chunk = chunk->next) {
        if (!source.ReadAt(offset, chunk->data, chunk->length)) return false;
        offset += chunk->length;
    }
    return true;
}

// Reverses the bytes of the whole sound in place across the chain.
void Reverse(LoadedSound& sound) {
    SoundChunk* front = sound.chunks;
    SoundChunk* back = front;
    while (back && back->next)
        back = back->next;
    int32_t f = 0;
    int32_t b = back ? back->length - 1 : -1;
    for (uint32_t i = 0; i < sound.size / 2; ++i) {
        while (f >= front->length) {
            front = front->next;
            f = 0;
        }
        while (b < 0) {
            back = back->previous;
            b = back->length - 1;
        }
        std::swap(front->data[f++], back->data[b--]);
    }
}

}  // namespace

int32_t ArchiveSoundSource::Size() const {
    return m_entry ? m_entry->size : 0;
}

bool ArchiveSoundSource::ReadAt(int32_t offset, void* destination, int32_t length) {
    if (!m_archive || !m_entry || offset < 0) return false;
    m_entry->readPosition = offset;
    return m_archive->Read(destination, m_entry, length);
}

int32_t MemorySoundSource::Size() const {
    return m_size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(m_size);
}

bool MemorySoundSource::ReadAt(int32_t offset, void* destination, int32_t length) {
    if (offset < 0 || length < 0 || offset > Size() - length) return false;
    if (length > 0) std::memcpy(destination, m_data + offset, size_t(length));
    return true;
}

SoundItemForm SoundItemFormOf(SoundItemSource& source) {
    // Each form's test reads only as far as the item goes: a short item is raw samples.
    const int32_t size = source.Size();
    uint8_t probe[kProbeBytes] = {};
    const int32_t probed = size < kProbeBytes ? size : kProbeBytes;
    if (probed <= 0 || !source.ReadAt(0, probe, probed)) return SoundItemForm::Raw;
    if (probed >= 4 && probe[0] == 'F' && probe[1] == 'E' && probe[2] == 0 && probe[3] == 0)
        return SoundItemForm::RecordedFile;
    if (probed >= kSignatureBytes &&
        std::memcmp(probe, kCompressedSoundSignature, size_t(kSignatureBytes)) == 0)
        return SoundItemForm::Compressed;
    if (probed >= kSoundBlockHeader && IsBlockHeader(probe)) return SoundItemForm::Blocks;
    return SoundItemForm::Raw;
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxRecordedFileName || name == "." || name == "..")
        return false;
    bool onlyDots = true;
    for (unsigned char c : name) {
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
        if (c != '.' && c != ' ') onlyDots = false;
    }
    // "...": Windows drops trailing dots and spaces, so it names the folder itself.
    return !onlyDots;
}

bool RecordedFileNameOf(SoundItemSource& source, std::string* name) {
    if (SoundItemFormOf(source) != SoundItemForm::RecordedFile) return false;
    char text[kMaxRecordedFileName + 1];
    const int32_t room = source.Size() - 4;
    const int32_t length = room < int32_t(sizeof text) ? room : int32_t(sizeof text);
    if (length <= 0 || !source.ReadAt(4, text, length)) return false;
    const void* end = std::memchr(text, 0, size_t(length));
    if (!end) return false;
    std::string found(text, size_t(static_cast<const char*>(end) - text));
    if (!IsPlainFileName(found)) return false;
    if (name) *name = std::move(found);
    return true;
}

LoadedSound* DecodeSoundItem(SoundItemSource& source, int16_t id, const char* recordedFolder) {
    SoundBuilder builder(id);
    if (!builder.Valid()) return nullptr;
    bool loaded = false;
    switch (SoundItemFormOf(source)) {
        case SoundItemForm::RecordedFile:
            loaded = LoadRecordedFile(source, builder, recordedFolder);
            break;
        case SoundItemForm::Compressed:
            loaded = LoadCompressed(source, builder);
            break;
        case SoundItemForm::Blocks:
            loaded = LoadBlocks(source, builder);
            break;
        case SoundItemForm::Raw:
            loaded = LoadRaw(source, builder);
            break;
    }
    if (!loaded || builder.Sound()->size == 0) return nullptr;
    if (id < 0) Reverse(*builder.Sound());
    return builder.Release();
}

void FreeLoadedSound(LoadedSound* sound) {
    if (!sound) return;
    for (SoundChunk* chunk = sound->chunks; chunk;) {
        SoundChunk* next = chunk->next;
        if (chunk->handle) {
            if (chunk->data) GlobalUnlock(chunk->handle);
            GlobalFree(chunk->handle);
        }
        delete chunk;
        chunk = next;
    }
    delete sound;
}
