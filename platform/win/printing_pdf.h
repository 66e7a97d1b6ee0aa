// A PDF being written page by page from page rasters. Internal to platform/win. cairo writes it,
// in a module of its own (liblumen_pdf.so, see platform/backend/host_module.h) opened at the
// first print, so that a program that never prints never loads cairo and the libraries behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lumen::platform {

class PdfDocument {
public:
    virtual ~PdfDocument() = default;  // an unfinished document is abandoned

    // Starts writing into path; false when the file cannot be made.
    virtual bool Open(const std::string& path) = 0;
    // One page from top-down rows of 0x00RRGGBB pixels, shown at the given resolution; with
    // monochrome, each pixel prints black or white by its brightness.
    virtual bool AddPage(const uint32_t* pixels, int width, int height, size_t stride, int dpiX,
                         int dpiY, bool monochrome) = 0;
    virtual int Pages() const = 0;
    // Completes the file; false when writing failed (the file is then removed).
    virtual bool Finish() = 0;
    // Stops and removes the file.
    virtual void Abandon() = 0;
};

// A new document; null when the module cannot be opened (said on standard error).
std::unique_ptr<PdfDocument> MakePdfDocument();

// Called by the module's code as it loads.
void RegisterPdfDocuments(std::unique_ptr<PdfDocument> (*make)());

}  // namespace lumen::platform
