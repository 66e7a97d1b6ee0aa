// An ordered collection of payload pointers that the runtime walks in order (the menu's module
// items by row and position). Payloads that compare equal land in an order chosen by the
// runtime's random bits, so equal items do not always come out the same way. The tree never
// deletes its payloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>

#include "lobby/runtime/random_bits.h"

// Compare(a, b) answers -1, 0 or 1.
template <class Payload, class Compare>
class SortedTree {
    struct Less {
        bool operator()(const Payload* a, const Payload* b) const { return Compare()(a, b) < 0; }
    };
    using Set = std::multiset<Payload*, Less>;

public:
    using const_iterator = typename Set::const_iterator;

    // Among payloads equal to the new one, each random bit halves the places it may take: 1 the
    // earlier half, 0 the later, until one place is left.
    void Insert(Payload* payload) {
        auto [first, last] = m_set.equal_range(payload);
        size_t low = 0, high = size_t(std::distance(first, last));
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (ShiftRandomBit())
                high = middle;
            else
                low = middle + 1;
        }
        m_set.insert(std::next(first, std::ptrdiff_t(low)), payload);
    }
    void Clear() { m_set.clear(); }
    size_t Count() const { return m_set.size(); }
    const_iterator begin() const { return m_set.begin(); }
    const_iterator end() const { return m_set.end(); }

private:
    Set m_set;
};

// Payload addresses as unsigned numbers.
struct AddressOrder {
    int operator()(const void* a, const void* b) const {
        const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
};
using PointerTree = SortedTree<void, AddressOrder>;
