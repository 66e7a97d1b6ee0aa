/*
 * Connects the loadable PDF writer to the platform. MakePdfDocument loads the module on demand and
 * uses the factory that the module registered as it loaded.
 */
#include "platform/backend/host_module.h"
#include "platform/win/printing_pdf.h"

#ifndef LUMEN_PDF_MODULE
#define LUMEN_PDF_MODULE nullptr
#endif

namespace lumen::platform {

namespace {

constinit backend::HostModule g_module("liblumen_pdf.so", LUMEN_PDF_MODULE, "the PDF writer");
std::unique_ptr<PdfDocument> (*g_make)() = nullptr;

}  // namespace

void RegisterPdfDocuments(std::unique_ptr<PdfDocument> (*make)()) {
    g_make = make;
    g_module.NoteLoaded();
}

std::unique_ptr<PdfDocument> MakePdfDocument() {
    return g_module.Load() ? g_make() : nullptr;
}

}  // namespace lumen::platform
