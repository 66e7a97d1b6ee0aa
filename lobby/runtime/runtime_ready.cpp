/*
 * One flag, false at start, read and set through the two functions.
 */
#include "lobby/runtime/runtime_ready.h"

namespace {

bool g_ready = false;

}  // namespace

bool IsRuntimeReady() {
    return g_ready;
}

void SetRuntimeReady(bool ready) {
    g_ready = ready;
}
