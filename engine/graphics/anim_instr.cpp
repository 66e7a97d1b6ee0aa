/*
 * Keeps the program-wide table of native calls that OpCallNative operands name. It resolves
 * instruction operands against the engine's resources and scene origin, and appends instructions
 * to arrays that grow by a fixed step.
 */
#include "engine/graphics/anim_instr.h"

#include "engine/core/engine_core.h"
#include "engine/graphics/image_cache.h"
#include "engine/sound/sound_api.h"

IMPLEMENT_DYNAMIC(CAnimInstr, CObject)

namespace {

std::vector<AnimNativeCall>& NativeCalls() {
    static std::vector<AnimNativeCall> calls;
    return calls;
}

}  // namespace

// The search is linear, so a function keeps one index: the first registered answers 1, the next 2,
// and null answers 0.
int32_t RegisterAnimNativeCall(AnimNativeCall call) {
    if (!call) return 0;
    std::vector<AnimNativeCall>& calls = NativeCalls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == call) return int32_t(i + 1);
    calls.push_back(call);
    return int32_t(calls.size());
}

AnimNativeCall FindAnimNativeCall(int32_t index) {
    const std::vector<AnimNativeCall>& calls = NativeCalls();
    if (index < 1 || size_t(index) > calls.size()) return nullptr;
    return calls[size_t(index) - 1];
}

void CAnimInstr::ResolveOperand() {
    if (!g_engine) return;
    switch (opcode) {
        case OpShowImage: {
            const int16_t id = g_engine->ResolveResourceId(int16_t(operand));
            if (CImageCache* cache = g_engine->ImageCache()) cache->Get(id, 1);
            operand = id;
            break;
        }
        case OpPlaySound:
        case OpQueueSound:
            PreloadSound(int16_t(operand));
            operand = NormaliseSoundId(int16_t(operand));
            break;
        case OpMoveTo: {
            const POINT origin = g_engine->SceneOrigin();
            // Each half gets its origin added and is cut back to 16 bits: (10, 20) with the scene
            // origin at (100, 50) becomes (110, 70).
            operand =
                AnimPackHalves(AnimLowHalf(operand) + origin.x, AnimHighHalf(operand) + origin.y);
            break;
        }
        case OpWaitSound:
            operand = NormaliseSoundId(int16_t(operand));
            break;
        case OpSwapImage:
            operand = g_engine->ResolveResourceId(int16_t(operand));
            break;
        default:
            break;
    }
}

int CAnimInstrArray::Add(const CAnimInstr& instr) {
    // A full array reserves growBy more slots, so a full array of 20 with the default step grows
    // to 40 rather than by the vector's own rule.
    if (m_items.size() == m_items.capacity()) m_items.reserve(m_items.size() + size_t(m_growBy));
    m_items.push_back(instr);
    return int(m_items.size()) - 1;
}
