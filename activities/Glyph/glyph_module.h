// The Glyph Mill program's module object.
#pragma once

#include "engine/core/activity_module.h"

class CGlyphModule : public CActivityModule {
public:
    CGlyphModule();
};
