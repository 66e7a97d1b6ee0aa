// The Count Mill program: its module object, then the application, both static, so the engine
// exists before the application starts.
#include "activities/Tally/tally_module.h"
#include "shell/lmf_app.h"

static CTallyModule theModule;
static CLmfApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
