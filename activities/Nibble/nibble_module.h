// The Nibble Nook program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CNibbleModule : public CActivityModule {
public:
    CNibbleModule();
};
