// The engine's own surfaces (the work and background surfaces, and those of the picture dialogs):
// a drawing surface that frees its pixels when it goes.
#pragma once

#include "engine/graphics/dib_g.h"

class CDibSurface : public CDibG {
public:
    CDibSurface() = default;
    ~CDibSurface() override;
};
