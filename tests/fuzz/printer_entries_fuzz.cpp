// The printers come from WIN.INI, which a person or an installer writes: any text must give
// printers with a name, a driver and a port, each without the blanks around it; the engine's and
// the print set-up's lookups must find them within their buffers; the default printer names its
// three parts; and making sure of a default printer keeps all of this true.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/graphics/picture_print.h"
#include "platform/afx/print_dialog.h"
#include "platform/win/config_home.h"
#include "platform/win/printing.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

bool Trimmed(const std::string& text) {
    return !text.empty() && text.front() != ' ' && text.front() != '\t' && text.back() != ' ' &&
           text.back() != '\t';
}

// A name copied into a settings field of size bytes, cut as the field would cut it.
template <size_t N>
void Fill(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void CheckPrinters() {
    using lumen::platform::ListPrinters;
    for (const lumen::platform::PrinterEntry& e : ListPrinters()) {
        if (!Trimmed(e.name) || !Trimmed(e.driver) || !Trimmed(e.port)) __builtin_trap();
        if (auto queue = lumen::platform::SystemQueueOfPort(e.port))
            if (!Trimmed(*queue)) __builtin_trap();
        (void)CPrintDialog::IsPrinterInstalled(e.name.c_str());

        // The lookup over the entry's names in buffers of the settings' sizes, cut to fit.
        char driver[kPrinterDriverSize], device[kPrinterDeviceSize], port[kPrinterPortSize];
        Fill(driver, e.driver);
        Fill(device, e.name);
        Fill(port, e.port);
        if (FindPrinterDevice(driver, device, port) &&
            (strnlen(driver, sizeof driver) == sizeof driver ||
             strnlen(device, sizeof device) == sizeof device ||
             strnlen(port, sizeof port) == sizeof port))
            __builtin_trap();
    }
    std::string device, driver, port;
    if (DefaultPrinterOfProfile(&device, &driver, &port) &&
        (device.empty() || driver.empty() || port.empty() ||
         device.find(',') != std::string::npos || driver.find_first_of(", ") != std::string::npos ||
         port.find_first_of(", ") != std::string::npos))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    [[maybe_unused]] static const bool mapped = (lumen::fuzz::MapWindowsFolder(), true);
    {
        std::ofstream out(lumen::platform::WindowsFolderHostPath() + "/WIN.INI",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CheckPrinters();
    lumen::platform::EnsureDefaultPrinter();
    CheckPrinters();
    return 0;
}
