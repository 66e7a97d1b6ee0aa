// An animation object: a picture placed with its hotspot at an anchor point on the screen, driven
// by a small program of instructions that activity code appends (show a picture, move, wait, play
// and wait for sounds, loop, signal other objects, call back into the activity). The engine's
// CLumAnimList steps, draws and hit-tests them; times are engine ticks of 1/60 s.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/anim_instr.h"
#include "platform/afx/object.h"
#include "platform/win/geometry.h"
#include "platform/win/types.h"

class CDibG;
class CSprite;

class CLumAnim : public CObject {
    DECLARE_DYNAMIC(CLumAnim)
public:
    // The item number that stands for no picture.
    static constexpr int32_t kNoImage = 2;
    static constexpr RECT kDefaultBounds{-32767, -32767, 32767, 32767};

    CLumAnim() = default;
    ~CLumAnim() override;  // the program and the remap table are freed
    CLumAnim(const CLumAnim&) = delete;
    CLumAnim& operator=(const CLumAnim&) = delete;

    // A fresh object at point with the picture: empty program, clickable, default bounds, no
    // remap table, no channel, time base now; its area is marked dirty.
    void Reset(POINT point, int32_t imageId);
    // The picture of the absolute id (loaded now); item 2, or an id the image cache cannot
    // supply, leaves no picture. Nothing is redrawn.
    void SetImage(int32_t imageId);
    // Like SetImage, but the previous picture's pixels are freed and its cache entry released,
    // unless another object of the engine's lists still shows it.
    void SwapImage(int32_t imageId);
    // Moves the anchor without redrawing (the drag controller marks what it needs).
    void SetPosition(POINT point);
    // The object is drawn, marked dirty and hit only inside bounds (screen coordinates).
    void SetBounds(const RECT& bounds);
    // pairs: a signed 16-bit count, then count (from, to) byte pairs, both relative to the
    // engine's first free palette index; size is the number of bytes readable at pairs, and only
    // whole pairs inside it are used. Null removes the table. The area is marked dirty.
    void SetColourRemap(const uint8_t* pairs, size_t size);
    // Marks the picture's rectangle, cut to the bounds, dirty; nothing without a picture.
    void Invalidate();
    // Draws the picture clipped to clip and the bounds, through the remap table when there is one.
    void DrawClipped(CDibG* surface, const RECT& clip);
    // Whether the object has a picture, the point lies inside the bounds and (screen point) on an
    // opaque pixel (pixel set) or anywhere in the picture's rectangle (pixel clear).
    bool HitTest(POINT point, bool pixel);

    // Appends an instruction, its operand resolved (CAnimInstr::ResolveOperand); its index.
    int AddInstr(int16_t opcode, int32_t operand);
    // Appends an instruction whose operand is x (low half) and y (high half), taken as given.
    int AddInstrXY(int16_t opcode, int x, int y);
    // AddInstr for each entry of the table up to its end entry.
    void AddInstrs(const InstrTableEntry* table);
    // The program's last instruction; null for an empty program.
    const CAnimInstr* GetLastInstr() const;
    // Deletes every instruction; the program starts again at 0.
    void ClearProgram();
    // Runs nothing more of the program: instructions appended afterwards run from its end. The
    // picture and the due time stay.
    void Finish();
    // Runs the instructions due at now until one ends the step or the program's end; a program
    // that runs past its end is cleared.
    void Step(uint32_t now);
    // 1 finished (nothing left to run), -2 waiting for a signal, -1 never ends (its last
    // instruction restarts or loops forever), 0 running.
    int16_t GetState() const;
    // Whether a step at now would move the running program on: its delay is over and its last
    // step did not end on a sound still playing or a timed branch taken. A zero delay, a yield,
    // a released signal or instructions appended to a finished program go on at once.
    bool GoesOnAt(uint32_t now) const;
    // An object waiting for signal n goes on at its next step.
    void ReleaseSignal(int32_t n);
    // What removal from the engine's list needs: no remap table (its area marked dirty) and no
    // scan target on the object.
    void Detach();

    CSprite* GetImage() const { return m_image; }
    POINT GetPosition() const { return POINT{m_x, m_y}; }
    int32_t GetImageId() const { return m_imageId; }
    // 256 entries (drawn index = table[picture index]) or null.
    const BYTE* GetColourRemap() const { return m_remap; }
    const RECT& GetBounds() const { return m_bounds; }
    // The picture's rectangle on the screen (anchor minus hotspot, picture size); empty without.
    RECT PictureRect() const;
    bool IsClickable() const { return m_clickable != 0; }
    void SetClickable(bool clickable) { m_clickable = clickable ? 1 : 0; }
    // The channel (1-8) of the object's last sound, 0 for none.
    int Channel() const { return m_channel; }
    int Pc() const { return m_pc; }
    uint32_t Due() const { return m_due; }
    uint32_t TimeBase() const { return m_timeBase; }
    const CAnimInstrArray& Program() const { return m_program; }

private:
    // Runs the instruction at index; true when it ended the step.
    bool Execute(int index, int16_t opcode, int32_t operand, uint32_t now);
    // Whether the channel (1-8, or -1 for any) plays; false for anything else.
    static bool ChannelPlays(int channel);
    // Whether an object of the engine's lists other than this one shows the picture.
    bool ShownElsewhere(const CSprite* image) const;

    // Members in their fixed order.
    int32_t m_x = 0, m_y = 0;
    CSprite* m_image = nullptr;
    CAnimInstrArray m_program;
    int32_t m_pc = 0;
    uint32_t m_timeBase = 0;
    uint32_t m_due = 0;
    int32_t m_clickable = 1;
    BYTE* m_remap = nullptr;
    RECT m_bounds = kDefaultBounds;
    int32_t m_channel = 0;
    int32_t m_imageId = kNoImage;
    // A callback run by a step may step the list again (a wait) or clear this program: the step
    // in progress is then not re-entered, and does not move past a program that was replaced.
    int32_t m_stepping = 0;
    uint32_t m_programGeneration = 0;
    // The last step ended on a wait that only a sound's end or time ends.
    bool m_held = false;
};
