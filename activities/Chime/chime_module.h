// The Chime Verse program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CChimeModule : public CActivityModule {
public:
    CChimeModule();
};
