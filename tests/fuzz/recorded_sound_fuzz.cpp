// Recorded sounds join two kinds of outside input: the 'SND' item of an archive names the file,
// and the file in the user's folder holds the samples. Whatever the name, only a file directly in
// the user's folder may be read (none above it, below it or on another drive), and only when it
// is no longer than a recording can be; what loads is that file's bytes. Backing the file up and
// restoring it must leave every file as it was, and no temporary file behind.
//
// The input is the item's name up to its zero byte (the item is "FE", two zero bytes, then the
// name); after it, one byte of padding in KiB, then the file's first bytes. The file is written
// as REC.SND in the user's folder; other files lie about where a name that slips could lead.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/current_user.h"
#include "engine/sound/loaded_sound.h"
#include "engine/sound/sound_api.h"
#include "engine/sound/sound_manager.h"
#include "tests/fuzz/image_fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int16_t kId = 1250;

Bytes ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteHost(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Samples(const LoadedSound* sound) {
    Bytes samples;
    for (const SoundChunk* chunk = sound->chunks; chunk; chunk = chunk->next)
        samples.insert(samples.end(), chunk->data, chunk->data + chunk->length);
    return samples;
}

// The files a slipping name could reach, with contents no recording here has.
struct Decoys {
    std::string above, below, recording;
    Bytes mark{'d', 'e', 'c', 'o', 'y'};
    Decoys(const std::string& userFolder)
        : above(lumen::fuzz::DriveCFolder() + "/SECRET.SND"),
          below(userFolder + "/Sub/SECRET.SND"),
          recording(userFolder + "/REC.SND") {
        fs::create_directories(userFolder + "/Sub");
        WriteHost(above, mark);
        WriteHost(below, mark);
    }
    bool Intact() const { return ReadHost(above) == mark && ReadHost(below) == mark; }
};

bool NoTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("sbk", 0) == 0 || name.rfind("snd", 0) == 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    char folder[MAX_PATH] = {};
    if (!GetPrefsDirectory(folder, sizeof folder)) __builtin_trap();
    std::string userFolder;
    if (!lumen::platform::ResolveWindowsPath(folder, userFolder)) __builtin_trap();
    static const Decoys decoys(userFolder);

    // The item, and the file named REC.SND.
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t nameBytes = end ? size_t(end - data) + 1 : size;
    Bytes item{'F', 'E', 0, 0};
    item.insert(item.end(), data, data + nameBytes);
    Bytes file;
    size_t padding = 0;
    if (nameBytes < size) {
        padding = size_t(data[nameBytes]) * 1024;
        file.assign(data + nameBytes + 1, data + size);
    }
    WriteHost(decoys.recording, file);
    if (padding) fs::resize_file(decoys.recording, file.size() + padding);
    const Bytes recording = ReadHost(decoys.recording);

    // Where the name leads, when it is one.
    MemorySoundSource source(item.data(), item.size());
    std::string name, host;
    const bool named = RecordedFileNameOf(source, &name);
    const bool resolves = named && lumen::platform::ResolveWindowsPath(folder + name, host);
    std::error_code ec;
    const bool regular = resolves && fs::is_regular_file(host, ec);
    const uint64_t length = regular ? fs::file_size(host, ec) : 0;
    const bool playable = regular && length > 0 && length <= kLongestRecordedFile;

    LoadedSound* forward = DecodeSoundItem(source, kId, folder);
    MemorySoundSource backwardSource(item.data(), item.size());
    LoadedSound* backward = DecodeSoundItem(backwardSource, -kId, folder);
    if ((forward != nullptr) != playable || (backward != nullptr) != playable) __builtin_trap();
    if (forward) {
        // Directly in the user's folder, and its bytes, forwards and backwards.
        if (fs::path(host).parent_path() != fs::path(userFolder)) __builtin_trap();
        const Bytes samples = Samples(forward);
        if (samples != ReadHost(host) || forward->size > kLongestRecordedFile) __builtin_trap();
        if (!std::equal(samples.rbegin(), samples.rend(), Samples(backward).begin()))
            __builtin_trap();
    }
    FreeLoadedSound(forward);
    FreeLoadedSound(backward);

    // The same through the engine: the archive's item, the sound manager, the recorded-sound
    // calls and the backups.
    if (!environment.Open({{"SND", uint16_t(kId), item}})) __builtin_trap();
    CSoundManager& manager = environment.Engine().SoundManager();
    if ((manager.LoadSound(kId) != nullptr) != playable) __builtin_trap();
    manager.UnloadAll();
    if (RecordedSoundExists(kId) != (regular && named)) __builtin_trap();
    if (BackupRecordedSound(kId) != named) __builtin_trap();
    if (size % 2)
        RestoreRecordedSounds();
    else
        DiscardRecordedBackups();
    if (!decoys.Intact() || ReadHost(decoys.recording) != recording) __builtin_trap();
    if (!NoTemporaryFiles(userFolder) || !NoTemporaryFiles(lumen::fuzz::DriveCFolder() + "/tmp"))
        __builtin_trap();
    return 0;
}
