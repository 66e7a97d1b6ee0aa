// Printing to the PDF printer in tests and reading the page back: the grown-ups' printer set to
// the suite's PDF printer at a low resolution, and a printed job's page rendered by pdftoppm
// (poppler-utils). Header-only: the tests that use it link the engine.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/adult_settings.h"
#include "platform/backend/png_writer.h"
#include "platform/win/printing.h"

namespace lumen::test {

// Whether pdftoppm is there to render printed pages.
inline bool CanRenderPrintedPages() {
    return std::system("command -v pdftoppm > /dev/null 2>&1") == 0;
}

// The next print goes to the PDF printer at dpi dots per inch (a letter page of 8.5 x 11 inches).
inline void UsePdfPrinter(AdultSettings& settings, int dpi) {
    std::strcpy(settings.printerDriver.data(), "PDF");
    std::strcpy(settings.printerDevice.data(), "Lumen PDF");
    std::strcpy(settings.printerPort.data(), "FILE:");
    DEVMODE mode;
    mode.dmFields = DM_PRINTQUALITY;
    mode.dmPrintQuality = int16_t(dpi);
    const auto bytes = lumen::platform::DevModeBytes(mode);
    std::copy(bytes.begin(), bytes.end(), settings.printerSettings.begin());
}

// The PDF's first page rendered at dpi as an RGB picture, through the file outBase + ".ppm";
// false when it cannot be rendered or read.
inline bool RenderPrintedPage(const std::string& pdf, const std::string& outBase, int dpi,
                              lumen::backend::PngImage* page) {
    const std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -singlefile \"" + pdf + "\" \"" + outBase + "\"";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(outBase + ".ppm", std::ios::binary);
    const std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int max = 0, header = 0;
    *page = lumen::backend::PngImage{};
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &page->width, &page->height, &max, &header) != 3)
        return false;
    const size_t size = size_t(page->width) * size_t(page->height) * 3;
    if (ppm.size() < size_t(header) + 1 + size) return false;
    page->pixels.assign(ppm.begin() + header + 1, ppm.begin() + header + 1 + long(size));
    return true;
}

}  // namespace lumen::test
