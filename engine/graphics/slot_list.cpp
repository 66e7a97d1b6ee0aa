/*
 * Keeps a fixed number of slots, each holding an object pointer, in two doubly linked lists
 * threaded by index through one vector. The used list runs from m_top down to m_bottom along
 * below, and the free list starts at m_free. A slot counts as used only while its object is
 * non-null, which FreeSlot, SetAt and both Next calls check.
 */
#include "engine/graphics/slot_list.h"

#include <cstddef>
#include <new>

bool CSlotList::Init(int capacity) {
    Free();
    if (capacity <= 0) return false;
    try {
        m_nodes.assign(size_t(capacity), Node{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Init(3) chains the free slots 0, 1, 2 in index order; two AllocSlot calls then give 0 and
    // then 1, leaving 1 on top with below 0, and 0 as the bottom.
    for (int i = 0; i < capacity; ++i) {
        m_nodes[size_t(i)].below = i + 1 < capacity ? i + 1 : -1;
        m_nodes[size_t(i)].above = i - 1;
    }
    m_free = 0;
    return true;
}

void CSlotList::Free() {
    std::vector<Node>().swap(m_nodes);
    m_top = m_bottom = m_free = -1;
}

int CSlotList::AllocSlot(void* object) {
    // Returns -1 when every slot is taken; a new slot always goes on top of the used list.
    if (m_free < 0) return -1;
    int slot = m_free;
    Node& node = m_nodes[size_t(slot)];
    m_free = node.below;
    if (m_free >= 0) m_nodes[size_t(m_free)].above = -1;
    node.object = object;
    node.below = m_top;
    node.above = -1;
    if (m_top >= 0) m_nodes[size_t(m_top)].above = slot;
    m_top = slot;
    if (m_bottom < 0) m_bottom = slot;
    return slot;
}

void CSlotList::FreeSlot(int slot) {
    if (!Valid(slot) || !m_nodes[size_t(slot)].object) return;
    Node& node = m_nodes[size_t(slot)];
    // The slot is unlinked from the used list, moving m_top or m_bottom when it sits at either
    // end, and then becomes the head of the free list, so AllocSlot hands it out next.
    if (node.above >= 0)
        m_nodes[size_t(node.above)].below = node.below;
    else
        m_top = node.below;
    if (node.below >= 0)
        m_nodes[size_t(node.below)].above = node.above;
    else
        m_bottom = node.above;
    node.above = -1;
    node.below = m_free;
    if (m_free >= 0) m_nodes[size_t(m_free)].above = slot;
    m_free = slot;
    node.object = nullptr;
}

void* CSlotList::GetAt(int slot) const {
    return Valid(slot) ? m_nodes[size_t(slot)].object : nullptr;
}

void CSlotList::SetAt(int slot, void* object) {
    if (!Valid(slot) || !m_nodes[size_t(slot)].object || !object) return;
    m_nodes[size_t(slot)].object = object;
}

int CSlotList::NextBelow(int slot) const {
    if (!Valid(slot) || !m_nodes[size_t(slot)].object) return -1;
    return m_nodes[size_t(slot)].below;
}

int CSlotList::NextAbove(int slot) const {
    if (!Valid(slot) || !m_nodes[size_t(slot)].object) return -1;
    return m_nodes[size_t(slot)].above;
}
