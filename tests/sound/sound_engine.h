// Test support for the sound manager and the flat sound calls: a module object whose archives lie
// in the test's configuration home, and 'SND' items made with the archive writer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/adult_settings.h"
#include "engine/sound/sound_manager.h"
#include "tests/engine/archive_files.h"
#include "tests/engine/engine_module.h"
#include "tests/sound/sound_fixture.h"
#include "tools/archive/sound_items.h"

namespace lumen::test {

// A Critter Kit module object in scene 2 whose resource path is the test's home.
class SoundTestModule : public ArchiveTestModule {
public:
    explicit SoundTestModule(const std::string& homeFolder) {
        SetResourcePath(platform::HostToWindowsPath(homeFolder) + "\\");
        SetModuleKey();
        m_currentScene = 2;
    }
    void SetScene(int scene) { m_currentScene = scene; }
};

// Sounds by archive digit and item id, written as archives of the module.
using SoundArchives = std::map<int, std::map<uint16_t, std::vector<uint8_t>>>;

class SoundEngineTest : public SoundTest {
protected:
    static constexpr size_t kBuffer = 1378;  // the mixer's output buffer: 125 ms at 11025 Hz

    SoundEngineTest() : m_module(m_windowing.Home().Path()) {}

    // Writes each archive with its items ('SND' items already in their form).
    void WriteArchives(const SoundArchives& archives) {
        for (const auto& [digit, items] : archives) {
            tools::ArchiveWriter writer;
            for (const auto& [id, item] : items)
                writer.Add("SND", id, item);
            WriteArchive(m_windowing.Home().File("Critter" + std::to_string(digit) + ".res"),
                         writer);
        }
    }
    // Opens the manager with the grown-ups' settings as given.
    bool OpenSound(const AdultSettings& settings = AdultSettings()) {
        return Manager().Open(11025, 1750, settings);
    }
    CSoundManager& Manager() { return m_module.SoundManager(); }
    // Long enough for everything queued to have been played and the ring to have run dry.
    static void PlayOut() { Advance(3000); }

    SoundTestModule m_module;
};

// A raw 'SND' item of the samples.
inline std::vector<uint8_t> RawItem(const std::vector<uint8_t>& samples) {
    return tools::MakeSoundItem(samples, tools::SoundForm::Raw).value();
}

// A sound with runs, smooth stretches and jumps, so that the block coder uses every code.
std::vector<uint8_t> SpeechLike(size_t length);
// What a block item of these samples decodes to: each 10,240-sample block as the decoder makes it.
std::vector<uint8_t> DecodedBlocks(const std::vector<uint8_t>& samples);

// The samples of a loaded sound, chunk after chunk; and its chunks' lengths.
std::vector<uint8_t> SamplesOf(const LoadedSound* sound);
std::vector<int32_t> ChunkLengthsOf(const LoadedSound* sound);

}  // namespace lumen::test
