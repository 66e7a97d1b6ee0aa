// The Wee Tween and Grand program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CWeeMidModule : public CActivityModule {
public:
    CWeeMidModule();
};
