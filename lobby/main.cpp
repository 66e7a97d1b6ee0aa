// The lobby, the suite's menu program: its module object, then the application, both static.
#include "lobby/lobby_module.h"
#include "shell/lmf_app.h"

static CLobbyModule theModule;
static CLmfApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
