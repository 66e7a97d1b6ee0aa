// The Nibble Nook program: its module object, then the application, both static, so the engine
// exists before the application starts.
#include "activities/Nibble/nibble_module.h"
#include "shell/lmf_app.h"

static CNibbleModule theModule;
static CLmfApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
