// The Wee Tween and Grand program: its module object, then the application, both static, so the
// engine exists before the application starts.
#include "activities/WeeMid/weemid_module.h"
#include "shell/lmf_app.h"

static CWeeMidModule theModule;
static CLmfApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
