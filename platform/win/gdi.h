// The whole GDI in one include, as a program of the platform would have it.
#pragma once

#include "platform/win/bitmap_resources.h"
#include "platform/win/bitmaps.h"
#include "platform/win/blits.h"
#include "platform/win/clipping.h"
#include "platform/win/device_context.h"
#include "platform/win/dib_format.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/palettes.h"
#include "platform/win/shapes.h"
#include "platform/win/text_drawing.h"
