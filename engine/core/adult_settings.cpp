#include "engine/core/adult_settings.h"
#include "platform/win/little_endian.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/current_user.h"
#include "engine/core/engine_core.h"
#include "platform/win/atomic_file.h"
#include "platform/win/crt_files.h"
#include "platform/win/types.h"

namespace {

void PutInt32(uint8_t* out, size_t at, int32_t v) {
    lumen::WriteLe32(out + at, uint32_t(v));
}
void PutInt16(uint8_t* out, size_t at, int16_t v) {
    lumen::WriteLe16(out + at, uint16_t(v));
}
int32_t GetInt32(const uint8_t* in, size_t at) {
    return int32_t(lumen::ReadLe32(in + at));
}
int16_t GetInt16(const uint8_t* in, size_t at) {
    return int16_t(lumen::ReadLe16(in + at));
}

// Empty when there is no preferences folder: every file operation then fails, and nothing is
// read from or written to whatever folder the program happens to run in.
std::string PrefsFilePath() {
    char folder[MAX_PATH] = {};
    if (!GetPrefsDirectory(folder, sizeof folder)) return std::string();
    char name[MAX_PATH] = {};
    GetPrefsFileName(name, sizeof name);
    return std::string(folder) + name;
}

// The module settings block of the program (engine slot 10); null when it has none.
struct Block {
    uint8_t* data = nullptr;
    size_t size = 0;
};
Block ModuleBlock() {
    int16_t size = 0;
    auto* data = g_engine ? static_cast<uint8_t*>(g_engine->GetModuleSettings(&size)) : nullptr;
    return data && size > 0 ? Block{data, size_t(size)} : Block{};
}

// A read-only file (copied from a CD, say) is made writable before it is written or read.
void MakeWritable(const std::string& path) {
    crt::chmod(path.c_str(), crt::_S_IREAD | crt::_S_IWRITE);
}

// Puts the file's new contents in place whole: a write cut short at any point leaves the file as
// it was, and nothing beside it. *why says what went wrong.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    if (path.empty()) {
        *why = "there is no folder for the preferences file";
        return false;
    }
    MakeWritable(path);
    lumen::platform::FileReplacement file(lumen::platform::WindowsPath{path});
    if (file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
    *why = file.Error();
    return false;
}

template <size_t N>
void CopyText(std::array<char, N>& to, const std::array<char, N>& from) {
    to.fill('\0');
    size_t n = strnlen(from.data(), N);
    std::memcpy(to.data(), from.data(), n < N ? n : N - 1);
}

}  // namespace

void AdultSettings::Write(uint8_t* out) const {
    std::memset(out, 0, kSize);
    PutInt32(out, 0, customVolume);
    PutInt32(out, 4, volumeSlot);
    PutInt32(out, 8, printingOn);
    PutInt32(out, 12, exitAllowed);
    PutInt32(out, 16, sceneSoundOn);
    PutInt32(out, 20, secondButton);
    PutInt32(out, 24, switchInput);
    PutInt16(out, 28, scanRate);
    std::memcpy(out + 30, scanRatePad.data(), 2);
    PutInt32(out, 32, automaticProgression);
    PutInt32(out, 36, recordingAllowed);
    PutInt32(out, 40, colourPrinting);
    for (size_t i = 0; i < 3; ++i)
        PutInt32(out, 44 + 4 * i, reserved[i]);
    std::memcpy(out + 56, printerSettings.data(), kPrinterSettingsSize);
    std::memcpy(out + 204, printerDriver.data(), printerDriver.size());
    std::memcpy(out + 217, printerDevice.data(), printerDevice.size());
    std::memcpy(out + 249, printerPort.data(), printerPort.size());
    std::memcpy(out + 281, padding.data(), padding.size());
}

void AdultSettings::Read(const uint8_t* in) {
    customVolume = GetInt32(in, 0);
    volumeSlot = GetInt32(in, 4);
    printingOn = GetInt32(in, 8);
    exitAllowed = GetInt32(in, 12);
    sceneSoundOn = GetInt32(in, 16);
    secondButton = GetInt32(in, 20);
    switchInput = GetInt32(in, 24);
    scanRate = GetInt16(in, 28);
    std::memcpy(scanRatePad.data(), in + 30, 2);
    automaticProgression = GetInt32(in, 32);
    recordingAllowed = GetInt32(in, 36);
    colourPrinting = GetInt32(in, 40);
    for (size_t i = 0; i < 3; ++i)
        reserved[i] = GetInt32(in, 44 + 4 * i);
    std::memcpy(printerSettings.data(), in + 56, kPrinterSettingsSize);
    std::memcpy(printerDriver.data(), in + 204, printerDriver.size());
    std::memcpy(printerDevice.data(), in + 217, printerDevice.size());
    std::memcpy(printerPort.data(), in + 249, printerPort.size());
    std::memcpy(padding.data(), in + 281, padding.size());
    // The names are NUL-terminated in the file; one that is not is cut at its last byte.
    printerDriver.back() = printerDevice.back() = printerPort.back() = '\0';
}

int AdultSettings::Load() {
    if (!LoadRecord()) return 0;
    return LoadModuleBlock();
}

int AdultSettings::Save() {
    // The record and the block go to the file in one write: a save cut short never leaves the
    // record without the block, which the next start would take for a damaged file.
    Block block = ModuleBlock();
    std::vector<uint8_t> bytes(kSize);
    Write(bytes.data());
    bytes.insert(bytes.end(), block.data, block.data + block.size);
    if (!Store(bytes)) return 0;
    return block.data ? 1 : 0;
}

bool AdultSettings::Store(const std::vector<uint8_t>& bytes) {
    std::string why;
    if (ReplaceFile(PrefsFilePath(), bytes, &why)) {
        m_fileBehind = false;
        return true;
    }
    m_fileBehind = true;
    std::fprintf(stderr,
                 "lumen: the grown-ups' settings could not be saved (%s); they stay in force "
                 "until the program ends\n",
                 why.c_str());
    return false;
}

int AdultSettings::LoadRecord() {
    std::FILE* f = crt::fopen(PrefsFilePath().c_str(), "rb");
    if (!f) {
        Reset();
        return 1;
    }
    uint8_t bytes[kSize];
    size_t got = std::fread(bytes, 1, kSize, f);
    std::fclose(f);
    if (got != kSize) return 0;  // a short file leaves the record as it was
    AdultSettings scratch;
    scratch.Read(bytes);
    CopyFrom(scratch);
    return 1;
}

int AdultSettings::LoadModuleBlock() {
    Block block = ModuleBlock();
    if (!block.data) return 0;
    // After a failed save the file holds older settings than this program, or none: reading it
    // would throw away what the grown-up chose.
    if (m_fileBehind) return 0;
    std::string path = PrefsFilePath();
    MakeWritable(path);
    std::FILE* f = crt::fopen(path.c_str(), "rb");
    if (!f) {
        Reset();
        return 1;
    }
    std::vector<uint8_t> bytes(block.size);
    bool ok = std::fseek(f, long(kSize), SEEK_SET) == 0 &&
              std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!ok) return 0;  // a short file leaves the block as it was
    std::memcpy(block.data, bytes.data(), bytes.size());
    return 1;
}

int AdultSettings::SaveModuleBlock() {
    Block block = ModuleBlock();
    if (!block.data) return 0;
    std::string path = PrefsFilePath();
    std::vector<uint8_t> bytes(kSize);
    std::FILE* in = crt::fopen(path.c_str(), "rb");
    size_t got = in ? std::fread(bytes.data(), 1, kSize, in) : 0;
    if (in) std::fclose(in);
    // With no whole record to keep, the defaults go with the block. (A record with its own
    // volume at 0 and a scan rate beyond the slider's, as once written here, left every later
    // start silent.)
    if (got != kSize) Defaults().Write(bytes.data());
    bytes.insert(bytes.end(), block.data, block.data + block.size);
    return Store(bytes) ? 1 : 0;
}

void AdultSettings::Reset() {
    const bool fileBehind = m_fileBehind;
    *this = Defaults();
    m_fileBehind = fileBehind;
    if (g_engine) g_engine->ResetModuleSettings();
}

AdultSettings AdultSettings::Defaults() {
    AdultSettings r;
    r.printingOn = r.exitAllowed = r.sceneSoundOn = r.secondButton = 1;
    r.scanRate = 4;
    r.automaticProgression = r.recordingAllowed = 1;
    r.reserved = {1, 1, 1};
    return r;
}

void AdultSettings::CopyFrom(const AdultSettings& o) {
    customVolume = o.customVolume;
    volumeSlot = static_cast<int16_t>(o.volumeSlot & 0xFFFF);  // sign-extended into this record
    printingOn = o.printingOn;
    exitAllowed = o.exitAllowed;
    sceneSoundOn = o.sceneSoundOn;
    secondButton = o.secondButton;
    switchInput = o.switchInput;
    scanRate = o.scanRate;
    automaticProgression = o.automaticProgression;
    recordingAllowed = o.recordingAllowed;
    colourPrinting = o.colourPrinting;
    reserved = o.reserved;
    printerSettings = o.printerSettings;
    CopyText(printerDriver, o.printerDriver);
    CopyText(printerDevice, o.printerDevice);
    CopyText(printerPort, o.printerPort);
}

void AdultSettings::CopyTo(AdultSettings& o) const {
    o.customVolume = customVolume;
    // Only the low 16 bits of the volume slot go into the other record.
    o.volumeSlot = static_cast<int32_t>((uint32_t(o.volumeSlot) & 0xFFFF0000u) |
                                        (uint32_t(volumeSlot) & 0xFFFFu));
    o.printingOn = printingOn;
    o.exitAllowed = exitAllowed;
    o.sceneSoundOn = sceneSoundOn;
    o.secondButton = secondButton;
    o.switchInput = switchInput;
    o.scanRate = scanRate;
    o.automaticProgression = automaticProgression;
    o.recordingAllowed = recordingAllowed;
    o.colourPrinting = colourPrinting;
    o.reserved = reserved;
    o.printerSettings = printerSettings;
    CopyText(o.printerDriver, printerDriver);
    CopyText(o.printerDevice, printerDevice);
    CopyText(o.printerPort, printerPort);
}
