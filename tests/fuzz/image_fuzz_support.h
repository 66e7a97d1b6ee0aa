// What the fuzz targets of the engine share: the program's private folder (fuzz_folder.h), plain
// DIB display state, and an activity module whose program folder lies in the private folder and
// whose ten archive managers all open one archive, written afresh for each input, so that items
// load through the engine's own path.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/activity_module.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/static_list.h"
#include "platform/win/windows_path.h"
#include "tests/fuzz/fuzz_folder.h"

namespace lumen::fuzz {

inline SceneTable g_fuzzScene;

class FuzzModule : public CActivityModule {
public:
    FuzzModule() : CActivityModule("Critter", "Critter Kit", 1, &g_fuzzScene) {}
    // The engine's own gamma, so that palettes go through the gamma path.
    double GetGamma(int) override { return 1.8; }
    // The folder of the program and of its archives.
    void SetFolder(const std::string& windowsFolder) {
        std::snprintf(m_resourcePath, sizeof m_resourcePath, "%s\\", windowsFolder.c_str());
        std::snprintf(m_programFolder, sizeof m_programFolder, "%s\\", windowsFolder.c_str());
        m_currentScene = 1;
    }
    // As start-up does when it finds the shell's fresh state file.
    void SetPlaypen(const std::string& windowsStateFile) {
        m_playpenShell = 1;
        std::snprintf(m_shellStateFile, sizeof m_shellStateFile, "%s", windowsStateFile.c_str());
    }
    // The screen size, image cache, statics and background surface that start-up makes, so that
    // a scene's pictures are placed and drawn as in a program.
    void MakeSceneObjects(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
        if (!m_imageCache) {
            m_imageCache = new CImageCache;
            m_imageCache->Init(100);
        }
        if (!m_staticList) {
            m_staticList = new CStaticList;
            m_staticList->Init(100);
        }
        m_backgroundSurface.Create(width, height, nullptr);
    }
    void ReadOrigin(int scene) { ReadSceneOrigin(scene); }
};

struct FuzzItem {
    const char* tag;  // three letters
    uint16_t id;
    std::vector<uint8_t> data;
};

class ImageFuzzEnvironment {
public:
    static ImageFuzzEnvironment& Get() {
        static ImageFuzzEnvironment* environment = new ImageFuzzEnvironment;
        return *environment;
    }

    // Writes the items as an archive and opens it as every archive of the module.
    bool Open(std::vector<FuzzItem> items) {
        for (int digit = 0; digit < 10; ++digit)
            m_module->GetResourceFile(int16_t(digit * 1000))->Close();
        // An archive whose items are all empty is refused: one byte nothing reads keeps it open.
        items.push_back({"NOP", 0, {0}});
        std::sort(items.begin(), items.end(), [](const FuzzItem& a, const FuzzItem& b) {
            const int32_t ta = Tag(a.tag), tb = Tag(b.tag);
            return ta != tb ? ta < tb : a.id < b.id;
        });
        std::vector<uint8_t> bytes(8, 0);
        std::vector<uint8_t> directory;
        for (const FuzzItem& item : items) {
            const uint32_t offset = uint32_t(bytes.size());
            bytes.insert(bytes.end(), item.data.begin(), item.data.end());
            directory.insert(directory.end(), item.tag, item.tag + 3);
            directory.push_back(0);
            Put(directory, item.id, 2);
            Put(directory, offset, 4);
            Put(directory, uint32_t(item.data.size()), 4);
            Put(directory, 0, 2);
        }
        const uint32_t directoryAt = uint32_t(bytes.size());
        bytes[0] = 0x1A;
        bytes[1] = 0x92;
        for (int i = 0; i < 4; ++i)
            bytes[size_t(2 + i)] = uint8_t(directoryAt >> (8 * i));
        bytes.insert(bytes.end(), directory.begin(), directory.end());
        {
            std::ofstream out(m_archive, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const std::string path = platform::HostToWindowsPath(m_archive);
        for (int digit = 0; digit < 10; ++digit)
            if (!m_module->GetResourceFile(int16_t(digit * 1000))->Open(path.c_str())) return false;
        return true;
    }

    // A file of the input's bytes, for the loaders that read files; answers its Windows path.
    std::string WriteFile(const uint8_t* data, size_t size) {
        std::ofstream out(m_picture, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return platform::HostToWindowsPath(m_picture);
    }

    CEngineCore& Engine() { return *m_module; }
    FuzzModule& Module() { return *m_module; }

private:
    ImageFuzzEnvironment() {
        m_folder = DriveCFolder() + "/Critter";
        std::filesystem::create_directories(m_folder);
        m_archive = m_folder + "/Critter0.res";
        m_picture = m_folder + "/picture";
        CDibG::SetupDisplay(nullptr, 1, 0);
        m_module = new FuzzModule;
        m_module->SetFolder(platform::HostToWindowsPath(m_folder));
    }
    static int32_t Tag(const char* tag) {
        return int32_t((uint32_t(uint8_t(tag[0])) << 16) | (uint32_t(uint8_t(tag[1])) << 8) |
                       uint8_t(tag[2]));
    }
    static void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    }

    std::string m_folder, m_archive, m_picture;
    FuzzModule* m_module = nullptr;  // lives as long as the process
};

// A small valid 'SPR' item: 6 x 3, plain form, pixels 0 (transparent), 1 and 2.
inline std::vector<uint8_t> SmallImage() {
    std::vector<uint8_t> item = {6, 0, 0, 0, 3, 0, 0, 0, 24, 0, 0, 0};
    for (int i = 0; i < 24; ++i)
        item.push_back(uint8_t(i % 3));
    return item;
}

// Reads every pixel of a loaded picture, so a row table or size that lies is found.
inline void ReadEveryPixel(CDibG& surface) {
    unsigned sum = 0;
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            sum += surface.GetPixelAt(x, y);
    (void)sum;
}

}  // namespace lumen::fuzz
