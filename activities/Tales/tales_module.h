// The Tale Weaver program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CTalesModule : public CActivityModule {
public:
    CTalesModule();
};
