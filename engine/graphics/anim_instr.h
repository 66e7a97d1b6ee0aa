// One instruction of an animation object's program and the growable array that holds a program.
// Operands are 32-bit; several opcodes pack two signed 16-bit halves into them (x or a tick count
// in the low half, y or a jump offset in the high half).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/afx/object.h"

// The opcodes of animation programs; any other value does nothing when it runs.
enum AnimOpcode : int16_t {
    OpEnd = 0,
    OpShowImage = 1,
    OpMoveBy = 2,
    OpDelay = 3,
    OpPlaySound = 4,
    OpQueueSound = 5,
    OpStopSound = 6,
    OpRestart = 7,
    OpMoveTo = 8,
    OpCallNative = 10,
    OpWaitSound = 11,
    OpLoop = 12,
    OpWaitSignal = 13,
    OpRaiseSignal = 14,
    OpBranchWhileSound = 15,
    OpNotify = 16,
    OpYield = 17,
    OpResetTimeBase = 18,
    OpBranchBeforeTime = 19,
    OpShowImageOffset = 20,
    OpSwapImage = 21,
};

// An entry of an instruction table that activity code appends in one go: an opcode and its
// operand. The table ends with an entry whose opcode is kInstrTableEnd (its operand is not read).
struct InstrTableEntry {
    int16_t opcode;
    int32_t operand;
};
constexpr int16_t kInstrTableEnd = -1;

// The remaining count of a loop that never ends.
constexpr int kLoopForever = 4095;

// low in bits 0-15, high in bits 16-31, each as a 16-bit value.
constexpr int32_t AnimPackHalves(int low, int high) {
    return int32_t(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16));
}
constexpr int16_t AnimLowHalf(int32_t operand) {
    return int16_t(uint16_t(uint32_t(operand) & 0xFFFF));
}
constexpr int16_t AnimHighHalf(int32_t operand) {
    return int16_t(uint16_t(uint32_t(operand) >> 16));
}
// A loop operand: reload count in bits 0-11, remaining count in bits 12-23, signed jump offset in
// bits 24-31.
constexpr int32_t AnimLoopOperand(int reload, int remaining, int offset) {
    return int32_t((uint32_t(reload) & 0xFFF) | ((uint32_t(remaining) & 0xFFF) << 12) |
                   (uint32_t(uint8_t(int8_t(offset))) << 24));
}

// The functions that OpCallNative calls are kept in a table and named by their index in it, so
// that an operand never has to hold a pointer. Registering a function again answers its first
// index; indexes start at 1, so an operand of 0 calls nothing.
using AnimNativeCall = void (*)();
int32_t RegisterAnimNativeCall(AnimNativeCall call);
// The function registered under the index, or null.
AnimNativeCall FindAnimNativeCall(int32_t index);

class CAnimInstr : public CObject {
    DECLARE_DYNAMIC(CAnimInstr)
public:
    CAnimInstr() = default;
    CAnimInstr(int16_t opcode, int32_t operand) : opcode(opcode), operand(operand) {}
    CAnimInstr(const CAnimInstr& other) : CObject(), opcode(other.opcode), operand(other.operand) {}
    CAnimInstr& operator=(const CAnimInstr& other) {
        opcode = other.opcode;
        operand = other.operand;
        return *this;
    }

    // Turns the operand that activity code wrote into the one the program runs with: picture and
    // sound ids made absolute (their archives opened, pictures and sounds preloaded) and
    // scene-relative positions made screen positions. Needs the engine; without it nothing changes.
    void ResolveOperand();

    int16_t opcode = -1;
    int32_t operand = 0;
};

class CAnimInstrArray {
public:
    static constexpr int kDefaultGrowBy = 20;

    // Appends a copy; answers its index.
    int Add(const CAnimInstr& instr);
    void RemoveAll() { m_items.clear(); }
    int GetSize() const { return int(m_items.size()); }
    CAnimInstr& operator[](int index) { return m_items[size_t(index)]; }
    const CAnimInstr& operator[](int index) const { return m_items[size_t(index)]; }
    // How many elements the storage grows by when full.
    void SetGrowBy(int count) { m_growBy = count > 0 ? count : kDefaultGrowBy; }
    int GrowBy() const { return m_growBy; }

private:
    std::vector<CAnimInstr> m_items;
    int m_growBy = kDefaultGrowBy;
};
