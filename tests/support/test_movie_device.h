// A digital-video device for the movie tests: it answers status (ready or not), stop, update, set
// and close, keeps every command it got, and posts the notifications a test asks for. No program
// registers one.
#pragma once

#include <string>
#include <vector>

#include "platform/win/mci.h"

namespace lumen::test {

class TestMovieDevice : public platform::MciDevice {
public:
    TestMovieDevice() : id(platform::RegisterMciDevice(this)) {}
    ~TestMovieDevice() override { platform::UnregisterMciDevice(id); }

    // Every command is logged before it is judged, failed ones included, so a test sees the whole
    // order of calls. Status answers only the ready item, with 1 or 0 from ready. Update needs the
    // HDC flag and a non-null DC, which it keeps in updatedOn. Stop, set and close succeed and do
    // nothing; any other message is unrecognized.
    MCIERROR Command(MCIDEVICEID, UINT message, DWORD_PTR flags, DWORD_PTR param) override {
        commands.push_back(Describe(message, flags));
        switch (message) {
            case MCI_STATUS: {
                auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(param);
                if (!status) return MCIERR_NULL_PARAMETER_BLOCK;
                if (!(flags & MCI_STATUS_ITEM) || status->dwItem != MCI_STATUS_READY)
                    return MCIERR_UNSUPPORTED_FUNCTION;
                status->dwReturn = ready ? 1 : 0;
                return 0;
            }
            case MCI_UPDATE: {
                auto* update = reinterpret_cast<MCI_DGV_UPDATE_PARMS*>(param);
                if (!update || !(flags & MCI_DGV_UPDATE_HDC) || !update->hDC)
                    return MCIERR_MISSING_PARAMETER;
                updatedOn = update->hDC;
                return 0;
            }
            case MCI_STOP:
            case MCI_SET:
            case MCI_CLOSE:
                return 0;
            default:
                return MCIERR_UNRECOGNIZED_COMMAND;
        }
    }

    // Tells the window that the playing command ended with the code.
    bool Finish(HWND window, UINT code) { return mciDriverNotify(window, id, code) != 0; }

    // Gives the message's name, then a word for each known flag that is set, in table order. For
    // example, MCI_STATUS with MCI_STATUS_ITEM and MCI_WAIT gives "status wait item", and an
    // unknown message 1234 gives "command 1234".
    static std::string Describe(UINT message, DWORD_PTR flags) {
        std::string name = message == MCI_STATUS   ? "status"
                           : message == MCI_UPDATE ? "update"
                           : message == MCI_STOP   ? "stop"
                           : message == MCI_SET    ? "set"
                           : message == MCI_CLOSE  ? "close"
                                                   : "command " + std::to_string(message);
        const std::pair<DWORD, const char*> known[] = {
            {MCI_NOTIFY, "notify"},     {MCI_WAIT, "wait"}, {MCI_STATUS_ITEM, "item"},
            {MCI_SET_VIDEO, "video"},   {MCI_SET_ON, "on"}, {MCI_SET_OFF, "off"},
            {MCI_DGV_UPDATE_HDC, "hdc"}};
        for (const auto& [flag, word] : known)
            if (flags & flag) name += std::string(" ") + word;
        return name;
    }

    // Holds the id from RegisterMciDevice, which the destructor hands back and Finish uses to
    // notify.
    MCIDEVICEID id;
    // The answer to a status query for readiness; a test clears it to make the device report not
    // ready.
    bool ready = true;
    // The last DC a valid update named; it stays null until one arrives.
    HDC updatedOn = nullptr;
    // One string per command, in arrival order, in the form Describe gives.
    std::vector<std::string> commands;
};

}  // namespace lumen::test
