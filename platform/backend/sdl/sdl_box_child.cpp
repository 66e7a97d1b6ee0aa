#include "platform/backend/sdl/sdl_box_child.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lumen::backend {
namespace {

// This process's children that run this process's program (not started ones, which became
// other programs).
std::set<int> CopiesOfThisProcess() {
    std::set<int> copies;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The parent is the second field after the command's closing parenthesis.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::string state, ppid;
        std::istringstream fields(line.substr(close + 1));
        if (!(fields >> state >> ppid) || ppid != parent) continue;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) == self)
            copies.insert(std::stoi(name));
    }
    return copies;
}

}  // namespace

SdlBoxChild::SdlBoxChild() : m_before(CopiesOfThisProcess()), m_watcher([this] { Watch(); }) {}

SdlBoxChild::~SdlBoxChild() {
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
    m_watcher.join();
}

void SdlBoxChild::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_all();
}

void SdlBoxChild::Watch() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_cancelled || m_done; });
    // The box may be cancelled before SDL has made its child: it is looked for until it is
    // there, or the box has answered all the same.
    while (!m_done) {
        for (int child : CopiesOfThisProcess())
            if (!m_before.count(child)) {
                ::kill(child, SIGKILL);
                return;
            }
        m_changed.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; });
    }
}

}  // namespace lumen::backend
