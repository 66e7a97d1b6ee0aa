// What the zoom and blink effects change on the scene element they serve.
#pragma once

#include <cstdint>

#include "lobby/runtime/short_geometry.h"

class EffectElement {
public:
    virtual ~EffectElement() = default;
    // The part of the picture shown, in the picture's own coordinates; kRuntimeScreen for none.
    virtual ShortRect Clip() const = 0;
    // With notify, the element applies the clip once its animation has drawn.
    virtual void SetClip(const ShortRect& clip, bool notify) = 0;
    // (0, 0, width, height) of the element's picture.
    virtual ShortRect PictureRect() const = 0;
    virtual bool IsShown() const = 0;
    virtual void Show(int16_t effect) = 0;
    virtual void Hide(int16_t effect) = 0;
};
