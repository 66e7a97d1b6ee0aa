// The multimedia command interface for devices that play in windows (digital video): commands go
// by device id to a device of this program, and a device tells a window of a finished command
// with MM_MCINOTIFY (wParam the notification code, lParam the device id). No device is built in:
// the programs of the suite open none, and tests register the ones they need.
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/types.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// Commands.
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;
constexpr UINT MCI_UPDATE = 0x0854;

// Flags.
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_SET_VIDEO = 0x00001000;
constexpr DWORD MCI_SET_ON = 0x00002000;
constexpr DWORD MCI_SET_OFF = 0x00004000;
constexpr DWORD MCI_DGV_UPDATE_HDC = 0x00020000;

// Status items.
constexpr DWORD MCI_STATUS_READY = 0x00000007;

// Notification codes (wParam of MM_MCINOTIFY).
constexpr UINT MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr UINT MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr UINT MCI_NOTIFY_ABORTED = 0x0004;
constexpr UINT MCI_NOTIFY_FAILURE = 0x0008;

// Errors.
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;

// Parameter blocks. Every one starts with the callback: the window that gets MM_MCINOTIFY when
// the command carries MCI_NOTIFY.
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback = 0;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD_PTR dwReturn = 0;
    DWORD dwItem = 0;
    DWORD dwTrack = 0;
};
struct MCI_SET_PARMS {
    DWORD_PTR dwCallback = 0;
    DWORD dwTimeFormat = 0;
    DWORD dwAudio = 0;
};
struct MCI_DGV_UPDATE_PARMS {
    DWORD_PTR dwCallback = 0;
    RECT rc{};
    HDC hDC = nullptr;
};

// The device with that id carries out the command; an id of no open device answers
// MCIERR_INVALID_DEVICE_ID. A device that closes (MCI_CLOSE answered 0) gives its id up.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param);

// Posts MM_MCINOTIFY (status, device) to the callback window; FALSE when there is no such window.
BOOL mciDriverNotify(HWND callback, MCIDEVICEID device, UINT status);

namespace lumen::platform {

// A device that answers commands. It stays owned by whoever registered it.
class MciDevice {
public:
    virtual ~MciDevice() = default;
    virtual MCIERROR Command(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR param) = 0;
};

// Makes the device reachable under a new id (never 0, never reused while the program runs);
// unregistering makes that id answer MCIERR_INVALID_DEVICE_ID again.
MCIDEVICEID RegisterMciDevice(MciDevice* device);
void UnregisterMciDevice(MCIDEVICEID id);

}  // namespace lumen::platform
