/*
 * Holds one animated picture of the scene and runs its small instruction program. The position is
 * the picture's hotspot; PictureRect derives the screen rect from it and Invalidate marks the part
 * within m_bounds dirty, so changes of image or place are bracketed by two Invalidate calls.
 * Programs are built with AddInstr, AddInstrXY and AddInstrs and run by Step, which hands
 * instructions to Execute until one ends the step, the next is not yet due or the program runs
 * out. m_programGeneration lets Step notice a program cleared or finished by a callback from
 * inside an instruction, and GetState, GoesOnAt and ReleaseSignal let the anim list see and
 * release waiting programs.
 */
#include "engine/graphics/lum_anim.h"

#include <algorithm>

#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/core/scanner.h"
#include "engine/core/scene_table.h"
#include "engine/graphics/colour_remap.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"

IMPLEMENT_DYNAMIC(CLumAnim, CObject)

namespace {

CImageCache* Cache() {
    return g_engine ? g_engine->ImageCache() : nullptr;
}

bool IsChannel(int channel) {
    // Channels count from 1 to the sound manager's number; m_channel uses 0 for none.
    return channel >= 1 && channel <= CSoundManager::kChannelCount;
}

// Whether an instruction may take long enough to matter to the sound: it loads a picture or a
// sound, or calls into the activity. The others move the object, wait or count, in a few
// instructions of the machine each, so pumping the sound before them only cost time.
bool MayTakeLong(int16_t opcode) {
    switch (opcode) {
        case OpMoveBy:
        case OpDelay:
        case OpRestart:
        case OpMoveTo:
        case OpLoop:
        case OpWaitSignal:
        case OpRaiseSignal:
        case OpYield:
        case OpResetTimeBase:
        case OpBranchBeforeTime:
            return false;
        default:
            // Any opcode not listed, unknown ones included, is treated as possibly long.
            return true;
    }
}

}  // namespace

CLumAnim::~CLumAnim() {
    // The remap table is owned here; the image belongs to the cache.
    delete[] m_remap;
}

void CLumAnim::Reset(POINT point, int32_t imageId) {
    m_x = point.x;
    m_y = point.y;
    SetImage(imageId);
    // Clearing bumps the program generation, so a Step under way in a callback stops using the old
    // program.
    ClearProgram();
    m_program.SetGrowBy(CAnimInstrArray::kDefaultGrowBy);
    m_clickable = 1;
    m_bounds = kDefaultBounds;
    delete[] m_remap;
    m_remap = nullptr;
    // The time base starts now for OpBranchBeforeTime; m_due 0 lets the first Step run at once.
    m_timeBase = GetTicks();
    m_due = 0;
    m_channel = 0;
    Invalidate();
}

void CLumAnim::SetImage(int32_t imageId) {
    CImageCache* cache = Cache();
    // An id whose item number is kNoImage shows nothing; otherwise the pixels are loaded, and a
    // failed load leaves m_image null while m_imageId still records the id asked for.
    m_image = imageId % 1000 == kNoImage || !cache ? nullptr : cache->Get(imageId, 1);
    m_imageId = imageId;
}

void CLumAnim::SwapImage(int32_t imageId) {
    if (imageId == m_imageId) return;
    CSprite* previous = m_image;
    SetImage(imageId);
    // The old picture is kept when absent, the same object, or still shown by another anim or a
    // static; otherwise its pixels go at once.
    if (!previous || previous == m_image || ShownElsewhere(previous)) return;
    previous->FreeBits();
    if (CImageCache* cache = Cache()) {
        // The entry goes even when the cache would keep it, as freeing an image by id does.
        const bool force = cache->Force();
        // The caller's force setting is put back after the one-id range is removed.
        const int32_t id = previous->ResourceId();
        cache->SetForce(true);
        cache->RemoveRange(id, id);
        cache->SetForce(force);
    }
}

bool CLumAnim::ShownElsewhere(const CSprite* image) const {
    // Compares image objects, not ids; the statics are walked from the top slot down.
    if (!g_engine) return false;
    if (CLumAnimList* anims = g_engine->AnimList())
        for (const CLumAnim* other : anims->Anims())
            if (other != this && other->m_image == image) return true;
    if (CStaticList* statics = g_engine->StaticList())
        for (int slot = statics->TopIndex(); slot >= 0; slot = statics->NextBelow(slot))
            if (CLumStatic* item = statics->GetStatic(slot); item && item->GetImage() == image)
                return true;
    return false;
}

void CLumAnim::SetPosition(POINT point) {
    // No Invalidate here: callers mark the areas they need, as the drag's drop does after moving.
    m_x = point.x;
    m_y = point.y;
}

void CLumAnim::SetBounds(const RECT& bounds) {
    // Marked under the old bounds and again under the new, so both the hidden and the newly shown
    // parts redraw.
    Invalidate();
    m_bounds = bounds;
    Invalidate();
}

void CLumAnim::SetColourRemap(const uint8_t* pairs, size_t size) {
    delete[] m_remap;
    m_remap = nullptr;
    if (pairs) {
        // A full 256-entry table from the colour pairs, given the first free palette index, or 10
        // without an engine; null pairs only clear the table.
        m_remap = new BYTE[256];
        FillColourRemap(m_remap, pairs, size, g_engine ? g_engine->FirstFreePaletteIndex() : 10);
    }
    Invalidate();
}

RECT CLumAnim::PictureRect() const {
    if (!m_image) return RECT{0, 0, 0, 0};
    // Example: position (50,40), hotspot (5,10), picture 20 by 30 gives {45,30,65,70}.
    const LONG left = m_x - m_image->HotspotX(), top = m_y - m_image->HotspotY();
    return RECT{left, top, left + m_image->Width(), top + m_image->Height()};
}

void CLumAnim::Invalidate() {
    if (!m_image || !g_engine) return;
    const RECT picture = PictureRect();
    RECT rect;
    // Only the part inside m_bounds becomes dirty; nothing when they do not meet.
    if (IntersectRect(&rect, &picture, &m_bounds)) g_engine->AddDirtyRect(&rect);
}

void CLumAnim::DrawClipped(CDibG* surface, const RECT& clip) {
    if (!m_image || !surface) return;
    RECT rect;
    // The clip is cut to the bounds, so the picture never draws outside them; it is drawn from its
    // hotspot position.
    if (!IntersectRect(&rect, &clip, &m_bounds)) return;
    const POINT at{m_x, m_y};
    if (m_remap)
        surface->DrawImageRemapped(m_image, at, rect, m_remap, TRUE);
    else
        surface->DrawImageClipped(m_image, at, rect, TRUE);
}

bool CLumAnim::HitTest(POINT point, bool pixel) {
    // Outside the bounds nothing is hit even where the picture is; the point goes relative to the
    // hotspot position, and pixel chooses the opacity test over ContainsPoint.
    if (!m_image || !PtInRect(&m_bounds, point)) return false;
    const POINT relative{point.x - m_x, point.y - m_y};
    return pixel ? m_image->IsOpaqueAt(relative) : m_image->ContainsPoint(relative);
}

int CLumAnim::AddInstr(int16_t opcode, int32_t operand) {
    CAnimInstr instr(opcode, operand);
    // Resolved before storing, whereas AddInstrXY stores its packed pair as given.
    instr.ResolveOperand();
    return m_program.Add(instr);
}

int CLumAnim::AddInstrXY(int16_t opcode, int x, int y) {
    return m_program.Add(CAnimInstr(opcode, AnimPackHalves(x, y)));
}

void CLumAnim::AddInstrs(const InstrTableEntry* table) {
    // A null table adds nothing; the table ends at the kInstrTableEnd opcode, which is not added.
    for (; table && table->opcode != kInstrTableEnd; ++table)
        AddInstr(table->opcode, table->operand);
}

const CAnimInstr* CLumAnim::GetLastInstr() const {
    const int count = m_program.GetSize();
    return count > 0 ? &m_program[count - 1] : nullptr;
}

void CLumAnim::Finish() {
    // With the counter at the end GetState answers 1 and Step stops.
    m_pc = m_program.GetSize();
    m_held = false;
    // From inside a step (a callback of this object), the step goes on from here too.
    ++m_programGeneration;
}

void CLumAnim::ClearProgram() {
    m_program.RemoveAll();
    m_pc = 0;
    m_held = false;
    ++m_programGeneration;
}

void CLumAnim::Step(uint32_t now) {
    if (m_stepping) return;
    m_stepping = 1;
    m_held = false;
    bool ended = false;
    // Runs until an instruction ends the step, the counter leaves the program, or a delay's time
    // has not come; m_due is compared unsigned with now.
    while (!ended && m_pc >= 0 && m_pc < m_program.GetSize() && m_due <= now) {
        const uint32_t generation = m_programGeneration;
        // A copy, because the instruction may rewrite the program and a callback may clear it
        // while it runs.
        const CAnimInstr instr = m_program[m_pc];
        // A long program must not starve the sound: the sound is fed before each instruction
        // that may take long.
        if (g_engine && MayTakeLong(instr.opcode)) g_engine->SoundManager().Pump();
        ended = Execute(m_pc, instr.opcode, instr.operand, now);
        // A callback that cleared the program has said where it goes on: at its start.
        if (generation != m_programGeneration) continue;
        // Instructions that end the step set the counter themselves (Delay and Yield move on,
        // waits stay), so only the others advance here; OpRestart's -1 becomes 0.
        if (!ended) ++m_pc;
        // A finished program leaves nothing behind; so does a jump before its start.
        if (m_pc < 0 || m_pc >= m_program.GetSize()) ClearProgram();
    }
    m_stepping = 0;
}

bool CLumAnim::ChannelPlays(int channel) {
    // -1 is accepted besides a real channel number.
    return (channel == -1 || IsChannel(channel)) && IsSoundPlaying(int16_t(channel));
}

bool CLumAnim::Execute(int index, int16_t opcode, int32_t operand, uint32_t now) {
    switch (opcode) {
        case OpShowImage:
            // Showing the image already shown does nothing; otherwise the old and the new picture
            // areas are both marked dirty.
            if (m_image && m_image->ResourceId() == operand) break;
            Invalidate();
            SetImage(operand);
            Invalidate();
            break;
        case OpMoveBy:
            Invalidate();
            // The operand packs x in its low half and y in its high half.
            m_x += AnimLowHalf(operand);
            m_y += AnimHighHalf(operand);
            Invalidate();
            break;
        case OpDelay:
            // The next instruction waits until now plus operand ticks; the counter moves past the
            // delay here because Step will not.
            m_due = now + uint32_t(operand);
            ++m_pc;
            return true;
        case OpPlaySound: {
            // The sound the anim has on its channel is stopped first; the channel answered is kept
            // when valid, else 0.
            if (g_engine && IsChannel(m_channel)) g_engine->SoundManager().StopChannel(m_channel);
            const int channel = PlaySoundOnChannel(int16_t(operand), 0);
            m_channel = IsChannel(channel) ? channel : 0;
            break;
        }
        case OpQueueSound: {
            // Passes the anim's own channel to the player instead of 0, keeping the answered
            // channel the same way.
            const int channel = PlaySoundOnChannel(int16_t(operand), int16_t(m_channel));
            m_channel = IsChannel(channel) ? channel : 0;
            break;
        }
        case OpStopSound: {
            // Operand 0 stops the anim's own channel.
            const int channel = operand == 0 ? m_channel : operand;
            if (g_engine && (channel == -1 || IsChannel(channel)))
                g_engine->SoundManager().StopChannel(channel);
            break;
        }
        case OpRestart:
            // -1, so Step's advance lands on the first instruction.
            m_pc = -1;
            break;
        case OpMoveTo:
            Invalidate();
            m_x = AnimLowHalf(operand);
            m_y = AnimHighHalf(operand);
            Invalidate();
            break;
        case OpCallNative:
            if (AnimNativeCall call = FindAnimNativeCall(operand)) call();
            break;
        case OpWaitSound: {
            // Only the low 16 bits count, reduced mod 1000, and 0 means the anim's own channel;
            // while it plays, the step ends on this same instruction with m_held set, so GoesOnAt
            // answers false.
            const int selector = int16_t(operand) % 1000;
            if (!ChannelPlays(selector == 0 ? m_channel : selector)) break;
            m_held = true;
            return true;
        }
        case OpLoop: {
            // The operand packs a reload count in bits 0 to 11, the remaining count in bits 12 to
            // 23 and a signed jump in bits 24 to 31.
            const int reload = operand & 0xFFF;
            int remaining = (operand >> 12) & 0xFFF;
            const int offset = int8_t(uint8_t(uint32_t(operand) >> 24));
            // A count at kLoopForever is never decremented. Example: reload 3, remaining 3, offset
            // -3 at index 10: remaining goes 2, then 1, each time jumping to 7 and on to 8 after
            // Step's advance; at 0 it reloads to 3 and goes past, so 8 and 9 run three times.
            if (remaining != kLoopForever) --remaining;
            if (remaining > 0) {
                m_pc += offset;
            } else {
                remaining = reload;
            }
            // The new count is written back, so the loop's state lives in its own instruction.
            m_program[index].operand = AnimLoopOperand(reload, remaining, offset);
            break;
        }
        case OpWaitSignal:
            // The step ends without advancing; ReleaseSignal with the matching operand moves the
            // counter on.
            return true;
        case OpRaiseSignal:
            if (g_engine && g_engine->AnimList()) g_engine->AnimList()->Signal(operand);
            break;
        case OpBranchWhileSound:
            // Jumps relative to this instruction, plus Step's advance of one.
            if (ChannelPlays(m_channel)) m_pc += operand;
            break;
        case OpNotify: {
            SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
            // The current scene's callback, when set, gets this anim and the operand.
            if (table && table->onAnimCallback) table->onAnimCallback(this, int16_t(operand));
            break;
        }
        case OpYield:
            ++m_pc;
            return true;
        case OpResetTimeBase:
            m_timeBase = GetTicks();
            break;
        case OpBranchBeforeTime:
            // The low half is a signed tick offset from the time base; before that time the
            // counter moves by the high half plus one and the step ends held. Example: high half
            // -2 at index 5 resumes at 4.
            if (m_timeBase + uint32_t(int32_t(AnimLowHalf(operand))) > now) {
                m_pc += AnimHighHalf(operand) + 1;
                m_held = true;
                return true;
            }
            break;
        case OpShowImageOffset:
            if (!m_image) break;
            Invalidate();
            // Relative to the current picture's resource id; with no picture nothing happens.
            SetImage(m_image->ResourceId() + operand);
            Invalidate();
            break;
        case OpSwapImage:
            if (m_image && m_image->ResourceId() == operand) break;
            Invalidate();
            // Like OpShowImage, but SwapImage frees the old picture when nothing else shows it.
            SwapImage(operand);
            Invalidate();
            break;
        default:
            // Unknown opcodes are passed over.
            break;
    }
    return false;
}

int16_t CLumAnim::GetState() const {
    const int count = m_program.GetSize();
    // 1 finished or empty, -2 waiting on a signal, -1 ending in a restart or an endless loop, 0
    // still running.
    if (m_pc < 0 || m_pc >= count) return 1;
    if (m_program[m_pc].opcode == OpWaitSignal) return -2;
    const CAnimInstr& last = m_program[count - 1];
    if (last.opcode == OpRestart) return -1;
    if (last.opcode == OpLoop && ((last.operand >> 12) & 0xFFF) == kLoopForever) return -1;
    return 0;
}

// False too when GetState is not 0, the next instruction is not due, or the last Step ended held
// by a sound wait or a time branch.
bool CLumAnim::GoesOnAt(uint32_t now) const {
    // A program whose step is under way (a wait called from its own native call) cannot go on
    // before that step returns, however often the frames nested in it come.
    return !m_stepping && GetState() == 0 && m_due <= now && !m_held;
}

void CLumAnim::ReleaseSignal(int32_t n) {
    // Only a program standing on a WaitSignal with this exact operand moves on.
    if (m_pc >= 0 && m_pc < m_program.GetSize() && m_program[m_pc].opcode == OpWaitSignal &&
        m_program[m_pc].operand == n) {
        ++m_pc;
        // Released at its last instruction, the program has run to its end.
        if (m_pc >= m_program.GetSize()) ClearProgram();
    }
}

void CLumAnim::Detach() {
    // Clearing the remap also marks the picture dirty; the scanner is then told to remove its
    // targets for this anim.
    SetColourRemap(nullptr, 0);
    if (g_engine && g_engine->Scanner()) g_engine->Scanner()->RemoveAnimTargets(this);
}
