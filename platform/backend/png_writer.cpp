/*
 * Saves and loads 8-bit PNG pictures through libpng, either palette-indexed or RGB. WriteScreenPng
 * copies a Screen into a PngImage and passes it to WritePng. WritePng checks the sizes, builds a
 * 256-entry palette and row pointers, and lets WriteRows drive libpng. ReadPng checks the
 * signature; ReadInfo then sets transforms so every picture comes out as one index byte or three
 * RGB bytes a pixel, and ReadRows fills the buffer. A libpng error is stored in a PngError by
 * OnPngError and makes the step that set the jump point return false.
 */
#include "platform/backend/png_writer.h"

#include <png.h>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace lumen::backend {

namespace {

// libpng reports errors by longjmp. The functions that may be left that way (Write*, Read*Info,
// ReadRows) hold only plain data, so nothing is skipped that needs destroying.
struct PngError {
    // Filled by OnPngError and reported as the reason for a failure.
    char message[200] = "";
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    // Copies the message, truncated to the buffer, then jumps back to the setjmp of the step under
    // way, which returns false.
    std::snprintf(error->message, sizeof error->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a read or a write.
void OnPngWarning(png_structp, png_const_charp) {}

// Largest picture the reader accepts, so a damaged header cannot ask for gigabytes.
constexpr png_uint_32 kLargestSide = 16384;

// Closes the file on every return from WritePng and ReadPng, the early ones included.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

bool WriteRows(FILE* file, png_uint_32 width, png_uint_32 height, bool indexed,
               const png_color* palette, png_bytepp rows, PngError* error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns nonzero when a libpng call below fails; both structs are then freed here,
    // while the file stays open for the caller to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette is always written with 256 entries; WritePng pads the ones the image lacks with
    // zeros.
    if (indexed) png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Frees the read structs whichever way ReadPng returns; info is passed only once it exists.
struct ReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadHandles() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct ReadLayout {
    png_uint_32 width = 0, height = 0;
    bool indexed = false;
    int channels = 0;
    size_t rowBytes = 0;
};

bool ReadInfo(ReadHandles& handles, FILE* file, ReadLayout* layout, PngError* error) {
    png_structp png = handles.png;
    png_infop info = handles.info;
    // A libpng error in the header, such as a side over kLargestSide caught by the user limits,
    // lands here and returns false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_read_info(png, info);
    int colorType = png_get_color_type(png, info);
    layout->indexed = colorType == PNG_COLOR_TYPE_PALETTE;
    if (layout->indexed) {
        png_set_packing(png);  // 1, 2 and 4-bit indices become one byte each
    } else {
        // Non-palette input is reduced to 8-bit RGB: 16-bit samples are cut to 8, alpha is
        // dropped, low-depth gray is widened, and gray is copied into three channels.
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_expand_gray_1_2_4_to_8(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    }
    // Lets png_read_image undo interlacing, so every row arrives whole.
    png_set_interlace_handling(png);
    // Applies the transforms, so the channel count and row size read next describe the output, not
    // the file.
    png_read_update_info(png, info);
    layout->width = png_get_image_width(png, info);
    layout->height = png_get_image_height(png, info);
    layout->channels = png_get_channels(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    // The output must be one index byte or three RGB bytes a pixel; any other layout is refused
    // with its own message.
    if (layout->channels != (layout->indexed ? 1 : 3)) {
        std::snprintf(error->message, sizeof error->message, "unsupported pixel layout");
        return false;
    }
    return true;
}

bool ReadRows(ReadHandles& handles, png_bytepp rows) {
    png_structp png = handles.png;
    // A libpng error in the pixel data, such as damaged image data, returns false here with
    // pngError filled.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool WriteScreenPng(const Screen& screen, const std::string& path, std::string* error) {
    const int width = screen.Width(), height = screen.Height();
    if (width <= 0 || height <= 0) {
        if (error) *error = "the screen has no pixels";
        return false;
    }
    PngImage image;
    image.width = width;
    image.height = height;
    // A palette screen is copied as its index bytes and palette; any other screen is unpacked into
    // three bytes a pixel.
    image.indexed = screen.IsPaletteDevice();
    if (image.indexed) {
        image.palette.assign(screen.Palette().begin(), screen.Palette().end());
        image.pixels.assign(screen.Indices(), screen.Indices() + size_t(width) * size_t(height));
    } else {
        image.pixels.resize(size_t(width) * size_t(height) * 3);
        const uint32_t* colors = screen.Colors();
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
            // Each color is read as 0xRRGGBB in its low 24 bits: 0x00FF8000 gives 255, 128, 0.
            image.pixels[i * 3] = png_byte(colors[i] >> 16);
            image.pixels[i * 3 + 1] = png_byte(colors[i] >> 8);
            image.pixels[i * 3 + 2] = png_byte(colors[i]);
        }
    }
    return WritePng(image, path, error);
}

bool WritePng(const PngImage& image, const std::string& path, std::string* error) {
    const int width = image.width, height = image.height;
    // The pixel count must match the layout exactly: a 4 x 2 image needs 4 * 3 * 2 = 24 bytes as
    // RGB, or 8 when indexed.
    const size_t rowBytes = size_t(width) * (image.indexed ? 1 : 3);
    if (width <= 0 || height <= 0 || image.pixels.size() != rowBytes * size_t(height) ||
        image.palette.size() > 256) {
        if (error) *error = path + ": not a picture to write";
        return false;
    }
    // The 256 entries start as zeros, so any entries past the image's own palette stay zero.
    std::vector<png_color> palette(256);
    for (size_t i = 0; i < image.palette.size(); ++i)
        palette[i] = png_color{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Each row pointer points into the image's own buffer at y * rowBytes; the pixels are not
    // copied.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data()) + y * rowBytes;

    FileCloser file{std::fopen(path.c_str(), "wb")};
    if (!file.file) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    PngError pngError;
    bool written = WriteRows(file.file, png_uint_32(width), png_uint_32(height), image.indexed,
                             palette.data(), rows.data(), &pngError);
    // Errors in writing buffered data may appear only at flush, so libpng's success is also
    // checked against fflush and stdio's error flag; in that case errno gives the reason.
    bool flushed = std::fflush(file.file) == 0 && !std::ferror(file.file);
    if (!written || !flushed) {
        if (error) {
            *error = path + ": " +
                     (written ? std::string(std::strerror(errno)) : std::string(pngError.message));
        }
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, PngImage* image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) return fail(std::strerror(errno));
    png_byte signature[8] = {};
    // The first 8 bytes are checked here so a file that is not a PNG gets a plain message;
    // png_set_sig_bytes below tells libpng they were already read.
    if (std::fread(signature, 1, sizeof signature, file.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return fail("not a PNG file");
    }
    PngError pngError;
    ReadHandles handles;
    handles.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, OnPngError, OnPngWarning);
    if (!handles.png) return fail("out of memory");
    handles.info = png_create_info_struct(handles.png);
    if (!handles.info) return fail("out of memory");
    png_set_sig_bytes(handles.png, sizeof signature);

    ReadLayout layout;
    if (!ReadInfo(handles, file.file, &layout, &pngError)) return fail(pngError.message);
    // The buffer is sized from the layout after the transforms: rowBytes times height.
    std::vector<png_byte> pixels(layout.rowBytes * layout.height);
    std::vector<png_bytep> rows(layout.height);
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels.data() + y * layout.rowBytes;
    if (!ReadRows(handles, rows.data())) return fail(pngError.message);

    PngImage result;
    result.width = int(layout.width);
    result.height = int(layout.height);
    result.indexed = layout.indexed;
    result.pixels = std::move(pixels);
    if (layout.indexed) {
        png_colorp palette = nullptr;
        int count = 0;
        // Only the entries the file holds are copied, which may be fewer than 256.
        if (png_get_PLTE(handles.png, handles.info, &palette, &count) == PNG_INFO_PLTE) {
            for (int i = 0; i < count; ++i)
                result.palette.push_back({palette[i].red, palette[i].green, palette[i].blue, 0});
        }
    }
    *image = std::move(result);
    return true;
}

}  // namespace lumen::backend
