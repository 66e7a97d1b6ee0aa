// The flat engine calls that activity code makes (sound calls are in engine/sound/sound_api.h).
// Each reaches the engine core through the engine pointer and does nothing (answering 0, or 2 for
// an image number) while there is none. Every resource id is resolved like every engine id (local
// ids belong to the current or the secondary scene), and every position is scene-relative: the
// scene origin is added on the way in and subtracted on the way out.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/idle_list.h"

class CLumStatic;

// Busy state, cursors and input.

// A stretch of activity work that clicks must not interrupt; pairs nest through the busy counter.
void BeginBusy();
// Ends a stretch (the counter never goes below zero); always drops every queued mouse and key
// message.
void EndBusy();
// A non-zero mask drops every queued mouse message, then every queued key message. Always 0.
int16_t FlushInput(uint16_t mask);
void SetWaitCursor();
void SetArrowCursor();
// Whether a left button press waits in the main view's queue (a waiting release is looked at
// first); with remove, both are taken out.
int16_t PeekClick(uint16_t remove);
// The next tick goes back a scene.
void RequestBack();
void SetBackButtonState(int16_t enabled);
void SetPrintButtonState(int16_t enabled);
// The grown-ups' key chord and the Ctrl+Q key (both on by default).
void EnableAdultChord(int16_t enabled);
void EnableQuitKey(int16_t enabled);
// Clicks outside the rectangle (scene coordinates, right and bottom exclusive) only beep; an
// empty rectangle lets every click through again.
void SetClipRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The last click point, scene-relative.
void GetLastClickPoint(int16_t* x, int16_t* y);
// 1 while the primary mouse button (the right one when the buttons are swapped) is down.
int16_t IsMouseButtonDown();

// Waiting and the screen.

// Runs engine ticks until n more ticks of 1/60 s have passed; at least one always runs. A wait
// that begins in the tick count its last tick ended in, with no message or sound event since,
// sleeps until one of those (or the next tick) before its first tick, so that waits called in a
// loop never spin.
void WaitTicks(uint32_t n);
// Runs the animations on and brings the screen up to date now, with a transition code (0 to 5
// and 7 to 10; any other code is a plain copy).
void UpdateScreenWith(int16_t transition);
// Rebuilds the background surface for printing: white, then every static (and the spot outlines
// while they are shown). Nothing of it reaches the window by itself.
void RedrawAll();
// Activity code names its modes through it; it does nothing.
void DebugTrace(const char* text);
// The tick count (1/60 s).
uint32_t GetCurrentTicks();
// 1 for a screen larger than 512 x 342.
int16_t IsLargeDisplay();
// 0 for 512 x 342, 1 for 512 x 384, 2 for 640 x 400, 3 for 640 x 480, -1 for any other screen;
// rect (four values: left, top, right, bottom, may be null) receives the screen in scene
// coordinates.
int16_t GetDisplaySizeClass(int16_t* rect);

// The delay that the animation helpers append after each picture change.
void SetAnimDelay(int16_t ticks);
int16_t GetAnimDelay();

// Statics. A static's number is its slot plus one; 0 means none.

// The number of the new static, 0 when the list is full (the picture is drawn all the same).
int16_t AddStaticAt(int16_t imageId, int16_t x, int16_t y, int16_t mode);
// Erases the static from the background and deletes it; numbers that hold none do nothing.
void DeleteStatic(int16_t number);
int16_t GetStaticNumber(const CLumStatic* item);
// Deletes every static; the scene shows its bare background again.
void ClearStatics();
// The static's top-left corner; nothing is written for a number that holds none.
void GetStaticPos(int16_t number, int16_t* x, int16_t* y);
int16_t CountStatics();
// Walks the statics bottom to top: n = 1 starts at the bottom one, any other n moves on to the
// next. Writes its item number and position; 0 when the walk has ended.
int16_t GetStaticInfo(int16_t n, int16_t* imageId, int16_t* x, int16_t* y);
// The first static (bottom to top) that covers at least half of the rectangle (left, top, right,
// bottom) or at least half of itself lies inside it; 0 when none.
int16_t FindStaticInRect(const int16_t* rect);

// Images, items and the background.

// 1 when the image exists (its pixels are then loaded).
int16_t PreloadImage(int16_t imageId);
// Deletes the cached image, also one made at run time.
void FreeImage(int16_t imageId);
// 0 and 0 for a missing image.
void GetImageSize(int16_t imageId, int16_t* width, int16_t* height);
// Makes an empty image under the highest free local item number below the local-id limit (at most
// 989) and answers that number; -1 when no number is free. Draw into it with StampImageAt.
int16_t NewBlankImage(int16_t transparent);
// The same with zeroed pixels of the given size; -1 when no number is free or the pixels cannot
// be had.
int16_t CreateImage(int16_t width, int16_t height, int16_t transparent);
// 1 for an image made by CreateImage.
int16_t IsGeneratedImage(int16_t imageId);
// Draws the source image into the destination image with the source's hotspot at (x, y) of the
// destination's own pixels, growing the destination when the source does not fit.
void StampImageAt(int16_t destinationId, int16_t sourceId, int16_t x, int16_t y);
// The scene's background picture, with every static drawn again over it.
void SetSceneBackground(int16_t imageId);
// Whether the item of that type tag (MakeResTag) exists.
int16_t ItemExists(int32_t tag, int16_t id);
// The item's bytes in a new block (free it with FreeItem), or null when it is missing or memory
// runs out; size, when given, receives its length. A read that fails after the insert-CD
// question gave up leaves the block zero-filled.
void* ReadItem(int32_t tag, int16_t id, int32_t* size = nullptr);
// The item's bytes, read whole; false when it is missing or cannot be read whole (the item
// readers of outside data then take it as missing).
bool ReadItemBytes(int32_t tag, int16_t id, std::vector<uint8_t>* bytes);
void FreeItem(void* block);
// Frees the data of every loaded item that can be loaded again. Always 1.
int16_t UnloadAllItems();

// Scenes and resource ids.

// Local items from limit up to 989 come from the secondary scene (reset to 1000 on scene entry).
void SetLocalIdLimit(int16_t limit);
// base = scene digit x 1000, or 0 (archive 0); reset to 0 on scene entry.
void SetSecondaryScene(int16_t base);
// Leaves the current scene and enters it again.
void RestartScene();
// The default colours of new text boxes, as colour codes, and the value stored beside them.
void SetTextColours(int16_t foreCode, int16_t backCode, int16_t third);

// Settings and the current user.

int16_t IsPrintingEnabled();
int16_t IsExitAllowed();
// The module's settings block (engine slot 10) and its size.
void* GetModuleSettings(int16_t* size);
// Writes the module settings block into the preferences file: 1 on success.
int16_t SaveModuleSettings();
// Mask bit 0: running under the Playpen shell; when not, bit 1: a network installation.
int16_t IsPerUserMode(int16_t mask);
int16_t IsUnderPlaypen();

// 0 for n = 0, else a pseudo-random number in 0..|n| - 1.
int16_t GetRandom(int16_t n);

// Idle callbacks: each runs once, n x 16 ms after it was armed, unless removed or re-armed.

// Arms the callback; one already armed starts its own period again from now instead.
void SetIdleCallback(int16_t n, IdleCallback callback);
void RemoveIdleCallback(IdleCallback callback);
