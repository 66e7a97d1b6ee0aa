// A PDF being written page by page from page rasters (cairo). Internal to platform/win.
#pragma once

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace lumen::platform {

class PdfDocument {
public:
    PdfDocument() = default;
    ~PdfDocument();  // an unfinished document is abandoned
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts writing into path; false when the file cannot be made.
    bool Open(const std::string& path);
    // One page from top-down rows of 0x00RRGGBB pixels, shown at the given resolution; with
    // monochrome, each pixel prints black or white by its brightness.
    bool AddPage(const uint32_t* pixels, int width, int height, size_t stride, int dpiX, int dpiY,
                 bool monochrome);
    int Pages() const { return m_pages; }
    // Completes the file; false when writing failed (the file is then removed).
    bool Finish();
    // Stops and removes the file.
    void Abandon();

private:
    cairo_surface_t* m_surface = nullptr;
    std::string m_path;
    int m_pages = 0;
};

}  // namespace lumen::platform
