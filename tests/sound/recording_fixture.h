// Test support for recorded sounds: a module whose user folder (the program folder) lies in the
// test's home, as the temporary folder does, an archive of 'SND' items of the recorded-file form,
// and a capture device that hears a known sound.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/engine_core.h"
#include "platform/backend/headless/headless_capture.h"
#include "platform/win/config_home.h"
#include "platform/win/windows_path.h"
#include "tests/sound/sound_engine.h"

namespace lumen::test {

class RecordingModule : public SoundTestModule {
public:
    using SoundTestModule::SoundTestModule;
    void SetProgramFolder(const std::string& windowsFolder) {
        std::strncpy(m_programFolder, windowsFolder.c_str(), sizeof m_programFolder - 1);
    }
};

// A recorded-file item naming name.
inline std::vector<uint8_t> RecordedItem(const std::string& name) {
    const std::string text = std::string("FE\0\0", 4) + name + '\0';
    return std::vector<uint8_t>(text.begin(), text.end());
}

class RecordingTest : public SoundTest {
protected:
    RecordingTest() : m_module(m_windowing.Home().Path()) {
        std::filesystem::create_directories(UserFolder());
        platform::TempFolderHostPath();  // made, as the first temporary file would make it
        m_module.SetProgramFolder(platform::HostToWindowsPath(UserFolder()) + "\\");
        m_module.Settings().recordingAllowed = 1;
        backend::TheHeadlessCapture().SetAvailability(
            backend::HeadlessAudioIn::Availability::Present);
        backend::TheHeadlessCapture().SetSource(backend::CaptureSource{Heard(), 11025});
    }
    ~RecordingTest() override { backend::ReloadCaptureFromEnvironment(); }

    // What the microphone hears: 4 seconds that differ from byte to byte.
    static std::vector<uint8_t> Heard() { return TestSound(44100, 7); }

    std::string UserFolder() { return m_windowing.Home().File("user"); }
    std::string TempFolder() { return m_windowing.Home().File("temp"); }
    // The temporary folder's name is taken by a file, so no temporary file can be made; and back.
    void BreakTempFolder() {
        std::filesystem::rename(TempFolder(), TempFolder() + ".away");
        WriteFile(TempFolder(), {});
    }
    void MendTempFolder() {
        std::filesystem::remove(TempFolder());
        std::filesystem::rename(TempFolder() + ".away", TempFolder());
    }
    std::string UserFile(const std::string& name) { return UserFolder() + "/" + name; }
    std::string WindowsUserFile(const std::string& name) {
        return platform::HostToWindowsPath(UserFolder()) + "\\" + name;
    }

    // Scene 2's archive with these items, opened.
    void WriteItems(const std::map<uint16_t, std::vector<uint8_t>>& items) {
        tools::ArchiveWriter writer;
        for (const auto& [id, item] : items)
            writer.Add("SND", id, item);
        WriteArchive(m_windowing.Home().File("Critter2.res"), writer);
        ASSERT_TRUE(m_module.OpenResourceFile(2, false));
    }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }
    // The files of a folder whose names begin with prefix (temporary files left behind).
    static std::vector<std::string> FilesStartingWith(const std::string& folder,
                                                      const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
        }
        return found;
    }

    CSoundManager& Manager() { return m_module.SoundManager(); }

    RecordingModule m_module;
};

}  // namespace lumen::test
