/*
 * Destroying a CDibSurface frees its pixels through CDibG::FreeBits.
 */
#include "engine/graphics/dib_surface.h"

CDibSurface::~CDibSurface() {
    CDibG::FreeBits();
}
