// The multimedia command interface: commands reach the registered device by its id, an unknown
// or closed id answers MCIERR_INVALID_DEVICE_ID, and a device's notification arrives as
// MM_MCINOTIFY at the window it names.
#include <gtest/gtest.h>

#include "platform/win/mci.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/support/windowing.h"

namespace {

using lumen::test::RecordedMessage;
using lumen::test::WindowingTest;

class Device : public lumen::platform::MciDevice {
public:
    MCIERROR Command(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR param) override {
        seen = {id, message, flags, param};
        return answer;
    }
    struct Seen {
        MCIDEVICEID id;
        UINT message;
        DWORD_PTR flags;
        DWORD_PTR param;
        bool operator==(const Seen&) const = default;
    } seen{};
    MCIERROR answer = 0;
};

TEST(Mci, CommandsReachTheDeviceOfTheirIdUntilItClosesOrIsUnregistered) {
    Device a, b;
    const MCIDEVICEID ida = lumen::platform::RegisterMciDevice(&a);
    const MCIDEVICEID idb = lumen::platform::RegisterMciDevice(&b);
    EXPECT_NE(ida, 0u);
    EXPECT_NE(ida, idb);
    MCI_STATUS_PARMS status;
    EXPECT_EQ(mciSendCommand(idb, MCI_STATUS, MCI_STATUS_ITEM, DWORD_PTR(&status)), 0u);
    EXPECT_EQ(b.seen, (Device::Seen{idb, MCI_STATUS, MCI_STATUS_ITEM, DWORD_PTR(&status)}));
    EXPECT_EQ(a.seen, Device::Seen{});
    EXPECT_EQ(mciSendCommand(0, MCI_STOP, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);

    // A close the device refuses keeps the id; one it accepts gives it up.
    a.answer = MCIERR_DEVICE_NOT_READY;
    EXPECT_EQ(mciSendCommand(ida, MCI_CLOSE, MCI_WAIT, 0), MCIERR_DEVICE_NOT_READY);
    a.answer = 0;
    EXPECT_EQ(mciSendCommand(ida, MCI_CLOSE, MCI_WAIT, 0), 0u);
    EXPECT_EQ(mciSendCommand(ida, MCI_STOP, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);

    lumen::platform::UnregisterMciDevice(idb);
    EXPECT_EQ(mciSendCommand(idb, MCI_STOP, MCI_WAIT, 0), MCIERR_INVALID_DEVICE_ID);
    // A new device never takes an old id.
    Device c;
    const MCIDEVICEID idc = lumen::platform::RegisterMciDevice(&c);
    EXPECT_NE(idc, ida);
    EXPECT_NE(idc, idb);
    lumen::platform::UnregisterMciDevice(idc);
}

TEST(Mci, ANotificationArrivesAsAWindowMessageWithTheCodeAndTheDevice) {
    WindowingTest t;
    HWND window = CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(mciDriverNotify(window, 7, MCI_NOTIFY_SUPERSEDED));
    t.DispatchPending();
    EXPECT_EQ(lumen::test::RecordedOf({MM_MCINOTIFY}),
              (std::vector<RecordedMessage>{{window, MM_MCINOTIFY, MCI_NOTIFY_SUPERSEDED, 7}}));
    DestroyWindow(window);
    EXPECT_FALSE(mciDriverNotify(window, 7, MCI_NOTIFY_SUCCESSFUL));
    EXPECT_FALSE(mciDriverNotify(nullptr, 7, MCI_NOTIFY_SUCCESSFUL));
}

}  // namespace
