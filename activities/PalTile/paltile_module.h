// The Pal Tiles program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CPalTileModule : public CActivityModule {
public:
    CPalTileModule();
};
