// The grown-ups' settings record (284 bytes, little-endian) and the suite's preferences file:
// the record, then the 44-byte block of module settings that every program reads and writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class AdultSettings {
public:
    static constexpr size_t kSize = 284;
    static constexpr size_t kPrinterSettingsSize = 148;

    // Fields in file order; the volume slot holds the int16 percent in its low half.
    int32_t customVolume = 0;
    int32_t volumeSlot = 0;
    int32_t printingOn = 0;
    int32_t exitAllowed = 0;
    int32_t sceneSoundOn = 0;
    int32_t secondButton = 0;
    int32_t switchInput = 0;
    int16_t scanRate = 0;
    std::array<uint8_t, 2> scanRatePad{};  // not interpreted
    int32_t automaticProgression = 0;
    int32_t recordingAllowed = 0;
    int32_t colourPrinting = 0;
    std::array<int32_t, 3> reserved{};
    std::array<uint8_t, kPrinterSettingsSize> printerSettings{};
    std::array<char, 13> printerDriver{};
    std::array<char, 32> printerDevice{};
    std::array<char, 32> printerPort{};
    std::array<uint8_t, 3> padding{};

    int16_t VolumePercent() const { return static_cast<int16_t>(volumeSlot & 0xFFFF); }

    // The file's bytes of the record and back (field by field, little-endian).
    void Write(uint8_t* out) const;
    void Read(const uint8_t* in);

    // The file operations; each finds the file in GetPrefsDirectory under GetPrefsFileName. Every
    // save replaces the whole file in one step, and a failed one says why on stderr; from then on
    // until a save succeeds the file is behind this record and LoadModuleBlock reads nothing.
    int Load();
    int Save();  // the record and the module block together
    int LoadRecord();
    int LoadModuleBlock();
    int SaveModuleBlock();  // the block after the record the file has
    void Reset();
    void CopyFrom(const AdultSettings& other);
    void CopyTo(AdultSettings& other) const;

    // The defaults: the device's volume left alone, printing on, scan rate 4, the three reserved
    // fields 1. Also what goes with a module block saved where the file has no whole record.
    static AdultSettings Defaults();

private:
    bool Store(const std::vector<uint8_t>& bytes);

    bool m_fileBehind = false;
};
