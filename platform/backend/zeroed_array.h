// Zeroed arrays from calloc. A large block comes from the system already zero, so a screen or an
// offscreen picture costs nothing until it is drawn on, where a vector or new T[]() would write
// every byte of it at start-up.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace lumen::backend {

struct FreeZeroed {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeZeroed>;

// count elements, all zero bytes; null when there is no memory for them.
template <class T>
ZeroedArray<T> AllocateZeroed(size_t count) {
    return ZeroedArray<T>(static_cast<T*>(std::calloc(count ? count : 1, sizeof(T))));
}

}  // namespace lumen::backend
