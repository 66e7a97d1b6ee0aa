// A Critter Kit module object for the engine's archive tests: it counts calls of Quit and lets a
// test set the resource path.
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/activity_module.h"
#include "engine/core/cd_prompt.h"
#include "engine/core/lum_exception.h"

namespace lumen::test {

inline SceneTable g_archiveTestScene;

class ArchiveTestModule : public CActivityModule {
public:
    ArchiveTestModule() : CActivityModule("Critter", "Critter Kit", 2, &g_archiveTestScene) {
        g_archiveSearchDone = 0;
        g_insertCdCancelled = 0;
    }
    ~ArchiveTestModule() override {
        g_archiveSearchDone = 0;
        g_insertCdCancelled = 0;
    }
    int Quit() override {
        ++quits;
        return CActivityModule::Quit();
    }
    void SetResourcePath(const std::string& path) {
        std::strncpy(m_resourcePath, path.c_str(), sizeof m_resourcePath - 1);
    }
    void SetModuleKey() { std::strncpy(m_moduleKey, GetModuleKey(), sizeof m_moduleKey - 1); }

    int quits = 0;
};

// Runs f; true when it threw the engine's exit exception (which is then deleted).
inline bool ThrowsExit(const std::function<void()>& f) {
    try {
        f();
    } catch (CLumExceptionExit* e) {
        delete e;
        return true;
    }
    return false;
}

}  // namespace lumen::test
