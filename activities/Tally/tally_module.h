// The Count Mill program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CTallyModule : public CActivityModule {
public:
    CTallyModule();
};
