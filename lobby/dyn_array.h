// A growable array of untyped pointers. It never frees what its elements point to, and it grows
// by exactly what is asked: every Add beyond the capacity allocates a block one larger.
#pragma once

#include <cstdint>

class CDynArray {
public:
    CDynArray() = default;
    ~CDynArray() { RemoveAll(); }
    CDynArray(const CDynArray&) = delete;
    CDynArray& operator=(const CDynArray&) = delete;

    // Appends p; at the largest size it shows "CDynArray too long" and leaves the array as it is.
    void Add(void* p);
    // Removes n elements from position on (n is cut to what is there); the block keeps its size.
    // A position beyond the count shows "invalid CDynArray position" and removes nothing.
    void RemoveAt(uint32_t position, uint32_t n);
    // Frees the block: no elements and no capacity.
    void RemoveAll();
    // The element at index, or null outside the elements in use.
    void* GetAt(uint32_t index) const { return index < m_count ? m_data[index] : nullptr; }
    uint32_t GetCount() const { return m_count; }
    uint32_t Capacity() const { return m_capacity; }

private:
    // Only the count changes while n fits; else a block of exactly n pointers replaces the old
    // one (the framework's out-of-memory exception when it cannot be had).
    void SetSize(uint32_t n);

    void** m_data = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};
