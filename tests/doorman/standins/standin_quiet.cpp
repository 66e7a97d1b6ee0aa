// Stands in for the lobby and the activities in the doorman's in-process tests, saying nothing,
// so only what the doorman itself did reaches the trace. It ends at once, as a program that was
// killed before it could report anything; with "linger" on its command line it runs on like a
// program that behaves, until the test's configuration home is gone (at most half an hour, should
// the test itself have been killed).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
    bool linger = false;
    for (int i = 1; i < argc; ++i)
        linger = linger || std::strcmp(argv[i], "linger") == 0;
    const char* home = std::getenv("LUMEN_HOME");
    if (!linger || !home) return 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(30);
    std::error_code error;
    while (std::filesystem::exists(home, error) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
}
