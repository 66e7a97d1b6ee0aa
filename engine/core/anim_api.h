// The flat engine calls on animation objects, and the preload list. Ids are engine resource ids,
// normalised as every flat call does (an id of 1000 or more opens its scene's archive when
// needed); positions are scene-relative. Every call taking an object does nothing (answering 0,
// or 2 for a picture, or 1 for a state) when the object is null.
#pragma once

#include <cstdint>

class CLumAnim;

// Stands for the whole list where GetAnimState and WaitAnimDone take an object.
inline CLumAnim* const kAllAnims = reinterpret_cast<CLumAnim*>(intptr_t(-1));

// A new object at (x, y) showing the picture, at the front of the others; null without an engine.
CLumAnim* AddAnimAt(int16_t x, int16_t y, int16_t imageId);
// Takes the object out of the list, drops its scan targets and deletes it; 1 when it was listed,
// 0 (nothing touched) when not.
int RemoveAnim(CLumAnim* anim);
// Appends one instruction, its operand resolved as usual; its index, or 0.
int AnimAddInstr(CLumAnim* anim, int16_t opcode, int32_t operand);
// Appends a picture change (no delay).
void AnimSetImage(CLumAnim* anim, int16_t imageId);
// A picture change, the default delay and an end; the index of the end.
int AnimShowImage(CLumAnim* anim, int16_t imageId);
// A picture change, a move to (x, y), the default delay and an end; the index of the end.
int AnimShowImageAt(CLumAnim* anim, int16_t imageId, int16_t x, int16_t y);
// A move by (dx, dy), the default delay and an end.
void AnimMoveBy(CLumAnim* anim, int16_t dx, int16_t dy);
// A move to (x, y), the default delay and an end.
void AnimMoveTo(CLumAnim* anim, int16_t x, int16_t y);
// A delay of n ticks and an end.
void AnimDelay(CLumAnim* anim, uint16_t n);
// The item number (id modulo 1000) of the object's picture; 2 for none.
int16_t GetAnimImage(CLumAnim* anim);
// The object's state (1 finished, 0 running, -2 waiting for a signal, -1 never ends); for
// kAllAnims the list's state; 1 for null.
int16_t GetAnimState(CLumAnim* anim);
int16_t GetAnimX(CLumAnim* anim);
int16_t GetAnimY(CLumAnim* anim);
void GetAnimPos(CLumAnim* anim, int16_t* x, int16_t* y);
// Left, top, right, bottom (scene-relative, right and bottom outside) or null for no limit.
void SetAnimDragBounds(CLumAnim* anim, const int16_t* bounds);
// a is drawn just before, so behind, b.
void AnimPlaceBefore(CLumAnim* a, CLumAnim* b);
void AnimToFront(CLumAnim* anim);
void AnimToBack(CLumAnim* anim);
// Steps the animations and renders a frame per tick, without ticking the scene but letting close
// and activation through, until the object (or, for kAllAnims, the whole list) has finished or
// has left the list, or can no longer end by itself (it loops for ever, or waits for a signal
// that no running anim can raise); 0 for null, else 1.
int16_t WaitAnimDone(CLumAnim* anim);
// Loads every picture and sound that the 'AN_' item of the id names; nothing when it is missing.
void PreloadItemList(int16_t id);

// Drags the anim with the mouse inside the zone of spot a (and of spot b unless its item number is
// 0), the mouse allowed bound pixels beyond them (32767: no limit); the callback sees each move.
// Started from a click callback while the button is down; answers the drop's result.
int16_t DragAnim(CLumAnim* anim, int16_t spotA, int16_t spotB, int16_t bound,
                 int16_t (*callback)(int16_t x, int16_t y));
