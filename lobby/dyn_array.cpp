/*
 * Keeps the pointers in one heap block. SetSize alone reallocates, Add grows through it, RemoveAt
 * shifts in place, and RemoveAll frees the block.
 */
#include "lobby/dyn_array.h"

#include <cstring>
#include <new>

#include "platform/afx/exceptions.h"
#include "platform/afx/win_app.h"

namespace {
constexpr uint32_t kLargest = 0xFFFFFFFFu;
}  // namespace

void CDynArray::Add(void* p) {
    // Testing count + 1 stops one short of the largest value, so Add never asks SetSize for it.
    if (m_count + 1 >= kLargest) {
        AfxMessageBox("CDynArray too long", MB_ICONEXCLAMATION);
        return;
    }
    const uint32_t at = m_count;
    SetSize(m_count + 1);
    m_data[at] = p;
}

void CDynArray::SetSize(uint32_t n) {
    if (n == 0 || n <= m_capacity) {
        m_count = n;
        return;
    }
    if (n == kLargest) {
        AfxMessageBox("CDynArray too long", MB_ICONEXCLAMATION);
        return;
    }
    void** block = new (std::nothrow) void*[n];
    if (!block) AfxThrowMemoryException();
    // Because n exceeds the capacity, which is at least the count, kept is the whole count; the
    // old pointers are copied before the old block is deleted.
    const uint32_t kept = m_count < n ? m_count : n;
    if (kept) std::memcpy(block, m_data, kept * sizeof(void*));
    delete[] m_data;
    m_data = block;
    m_capacity = n;
    m_count = n;
}

void CDynArray::RemoveAt(uint32_t position, uint32_t n) {
    if (position > m_count) {
        AfxMessageBox("invalid CDynArray position", MB_ICONEXCLAMATION);
        return;
    }
    // With count 5, position 3 and n 9, n becomes 2 and after is 0, so nothing is moved.
    if (n > m_count - position) n = m_count - position;
    const uint32_t after = m_count - position - n;
    if (after) std::memmove(m_data + position, m_data + position + n, after * sizeof(void*));
    m_count -= n;
}

void CDynArray::RemoveAll() {
    delete[] m_data;
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
}
