#include "engine/graphics/dib_g.h"

namespace {
bool g_useWinG = false;
bool g_setUp = false;
}  // namespace

void CDibG::SetupDisplay(const char*, int noWinG, int) {
    g_useWinG = noWinG == 0;
    g_setUp = true;
}

void CDibG::ShutdownDisplay() {
    g_setUp = false;
    g_useWinG = false;
}

bool CDibG::UsesWinG() {
    return g_setUp && g_useWinG;
}
