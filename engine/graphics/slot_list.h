// A fixed-capacity, z-ordered list of slots: the slot index is an object's identity while it is
// listed; used slots form one chain from bottom to top (the newest on top), free slots another.
#pragma once

#include <cstddef>
#include <vector>

class CSlotList {
public:
    // All slots free; false when the slots cannot be had.
    bool Init(int capacity);
    void Free();

    // Puts the object on top; the slot, or -1 when none is free.
    int AllocSlot(void* object);
    // Unlinks the slot and frees it; a free or unknown slot is left alone.
    void FreeSlot(int slot);
    void* GetAt(int slot) const;
    // Puts another object into a used slot, keeping its place; a free or unknown slot, or a null
    // object, is left alone.
    void SetAt(int slot, void* object);
    int TopIndex() const { return m_top; }
    int BottomIndex() const { return m_bottom; }
    // The neighbouring slot that way, or -1 when the slot is free or has none.
    int NextBelow(int slot) const;
    int NextAbove(int slot) const;
    int Capacity() const { return static_cast<int>(m_nodes.size()); }

private:
    struct Node {
        void* object = nullptr;
        int below = -1;  // a free node: the next free node
        int above = -1;  // a free node: the previous free node
    };
    bool Valid(int slot) const { return slot >= 0 && slot < Capacity(); }
    std::vector<Node> m_nodes;
    int m_top = -1, m_bottom = -1, m_free = -1;
};
