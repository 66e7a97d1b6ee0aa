// The Critter Kit program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CCritterModule : public CActivityModule {
public:
    CCritterModule();
};
