/*
 * Writes PDFs with cairo for the platform's PdfDocument interface. Open makes a cairo PDF surface
 * and keeps its path. Each AddPage copies one page raster into a cairo image, sets the PDF page
 * size from the pixel size and resolution, and paints the image scaled to points. Finish completes
 * the file, and Abandon (also run by the destructor) closes it and deletes it. A null m_surface
 * means no document is open. The static initializer at the end hands the platform a factory for
 * this class as soon as the module loads.
 */
#include "platform/win/printing_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstring>

namespace lumen::platform {

namespace {

class CairoPdfDocument final : public PdfDocument {
public:
    CairoPdfDocument() = default;
    // An unfinished document is never left behind: its partial file is deleted.
    ~CairoPdfDocument() override { Abandon(); }
    CairoPdfDocument(const CairoPdfDocument&) = delete;
    CairoPdfDocument& operator=(const CairoPdfDocument&) = delete;

    bool Open(const std::string& path) override;
    bool AddPage(const uint32_t* pixels, int width, int height, size_t stride, int dpiX, int dpiY,
                 bool monochrome) override;
    int Pages() const override { return m_pages; }
    bool Finish() override;
    void Abandon() override;

private:
    cairo_surface_t* m_surface = nullptr;
    std::string m_path;
    int m_pages = 0;
};

bool CairoPdfDocument::Open(const std::string& path) {
    // Opening while a document is open abandons that one and deletes its file.
    Abandon();
    // The real page size is set before each page is drawn.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    // On failure cairo gives back an error surface rather than null, and it still has to be
    // destroyed; unlink removes any file that was partly made.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        ::unlink(path.c_str());
        return false;
    }
    m_surface = surface;
    m_path = path;
    m_pages = 0;
    return true;
}

bool CairoPdfDocument::AddPage(const uint32_t* pixels, int width, int height, size_t stride,
                               int dpiX, int dpiY, bool monochrome) {
    // Also refuses when no document is open, so pages can only follow a successful Open.
    if (!m_surface || width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0) return false;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    // The image's bytes are written directly, so cairo is flushed first and told through
    // mark_dirty afterwards.
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    int imageStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + y * stride);
        auto* to = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(imageStride));
        for (int x = 0; x < width; ++x) {
            // RGB24 ignores the top byte, which is cleared here anyway.
            uint32_t p = from[x] & 0xFFFFFF;
            if (monochrome) {
                // The weights add up to 1000. Pure red gives 255*299/1000 = 76, which prints
                // black; pure green gives 149, which prints white.
                uint32_t luma =
                    (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
                p = luma < 128 ? 0 : 0xFFFFFF;
            }
            to[x] = p;
        }
    }
    cairo_surface_mark_dirty(image);

    // Points are pixels*72/dpi. For example, 2550 pixels at 300 dpi make 612 points, a
    // letter-width page.
    double pageWidth = width * 72.0 / dpiX, pageHeight = height * 72.0 / dpiY;
    // This sets the size of the page about to be drawn, so it must come before drawing.
    cairo_pdf_surface_set_size(m_surface, pageWidth, pageHeight);
    cairo_t* cr = cairo_create(m_surface);
    cairo_scale(cr, 72.0 / dpiX, 72.0 / dpiY);
    cairo_set_source_surface(cr, image, 0, 0);
    // Pixels stay sharp edged: the page is already at the printer's resolution.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    // Only pages cairo reports as drawn are counted.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    if (ok) ++m_pages;
    return ok;
}

bool CairoPdfDocument::Finish() {
    if (!m_surface) return false;
    // finish writes the rest of the file, so its status shows whether the whole write worked.
    cairo_surface_finish(m_surface);
    bool ok = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    if (!ok) ::unlink(m_path.c_str());
    return ok;
}

void CairoPdfDocument::Abandon() {
    if (!m_surface) return;
    cairo_surface_finish(m_surface);
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    ::unlink(m_path.c_str());
}

// The platform learns of the writer as this module loads.
[[maybe_unused]] const bool g_registered = [] {
    // Runs during the module's static initialization, before any document is asked for.
    RegisterPdfDocuments(
        []() -> std::unique_ptr<PdfDocument> { return std::make_unique<CairoPdfDocument>(); });
    return true;
}();

}  // namespace

}  // namespace lumen::platform
