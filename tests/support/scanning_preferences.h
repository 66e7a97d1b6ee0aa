// The grown-ups' preferences file of a run that allows switch input: scanning on, a step every
// scanRate ticks, moving on by itself. Header-only: the tests that use it link the engine.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/adult_settings.h"

namespace lumen::test {

// The whole "Nursry.PRF": the settings record and an empty module block.
inline std::string ScanningPreferences(int scanRate) {
    AdultSettings settings;
    settings.Reset();
    settings.switchInput = 1;
    settings.scanRate = static_cast<decltype(settings.scanRate)>(scanRate);
    settings.automaticProgression = 1;
    std::string record(AdultSettings::kSize + 44, '\0');
    settings.Write(reinterpret_cast<uint8_t*>(record.data()));
    return record;
}

}  // namespace lumen::test
