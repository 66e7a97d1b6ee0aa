#include "platform/win/mci.h"

#include <map>
#include <mutex>

#include "platform/win/message_queue.h"
#include "platform/win/window.h"

namespace lumen::platform {
namespace {

struct Devices {
    std::mutex mutex;
    std::map<MCIDEVICEID, MciDevice*> open;
    MCIDEVICEID last = 0;
};

Devices& TheDevices() {
    static auto* devices = new Devices;
    return *devices;
}

}  // namespace

MCIDEVICEID RegisterMciDevice(MciDevice* device) {
    if (!device) return 0;
    Devices& d = TheDevices();
    std::lock_guard lock(d.mutex);
    // Device ids are 16-bit values on the wire (MM_MCINOTIFY's lParam, the engine's tables).
    if (d.last == 0xFFFF) return 0;
    d.open[++d.last] = device;
    return d.last;
}

void UnregisterMciDevice(MCIDEVICEID id) {
    Devices& d = TheDevices();
    std::lock_guard lock(d.mutex);
    d.open.erase(id);
}

}  // namespace lumen::platform

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param) {
    using namespace lumen::platform;
    MciDevice* target = nullptr;
    {
        Devices& d = TheDevices();
        std::lock_guard lock(d.mutex);
        auto it = d.open.find(device);
        if (it != d.open.end()) target = it->second;
    }
    // The device runs outside the lock: it may post, send or register in turn.
    if (!target) return MCIERR_INVALID_DEVICE_ID;
    MCIERROR result = target->Command(device, message, flags, param);
    // A closed device's id is no longer valid.
    if (message == MCI_CLOSE && result == 0) UnregisterMciDevice(device);
    return result;
}

BOOL mciDriverNotify(HWND callback, MCIDEVICEID device, UINT status) {
    if (!callback || !IsWindow(callback)) return FALSE;
    return PostMessage(callback, MM_MCINOTIFY, status, LPARAM(device));
}
