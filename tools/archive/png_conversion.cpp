/*
 * Reads a palette PNG with libpng into an IndexedPicture and turns it into 'SPR' or 'PAL' item
 * bytes. ReadIndexedPng opens the file into a ReadState and hands it to ReadInto. Any libpng error
 * goes through OnError, which records the message in the state and long-jumps back to the setjmp
 * in ReadInto. The state's destructor then frees the libpng structures and closes the file,
 * however the read ended.
 */
#include "tools/archive/png_conversion.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace lumen::tools {

namespace {

// The sides of a picture the engine accepts.
constexpr png_uint_32 kMaxSide = 32767;

struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    // Filled by OnError or by the palette check; snprintf cuts a longer message to 199 characters.
    char message[200] = {};
    // What the read fills; kept here rather than in the reading function's locals, whose values
    // a long jump would leave undefined.
    std::vector<png_bytep> rows;
    IndexedPicture result;

    ~ReadState() {
        // The info struct is passed only once it has been created, and the file is closed after
        // the libpng structures are gone.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    // Never returns: control goes back to the setjmp in ReadInto with the value 1.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump out of its calls; everything that must be freed lives in
// the state, whose destructor runs after the jump has come back here.
bool ReadInto(ReadState& s, IndexedPicture* picture, std::string* why) {
    unsigned char signature[8] = {};
    // The signature is read by hand so a non-PNG is refused before libpng is set up;
    // png_set_sig_bytes below then tells libpng these bytes are already consumed.
    if (std::fread(signature, 1, sizeof signature, s.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        *why = "not a PNG file";
        return false;
    }
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
    if (!s.png) {
        *why = "out of memory";
        return false;
    }
    s.info = png_create_info_struct(s.png);
    if (!s.info) {
        *why = "out of memory";
        return false;
    }
    std::vector<png_bytep>& rows = s.rows;
    IndexedPicture& result = s.result;
    // Set after both structs exist and before the first libpng call that can fail; a later error
    // comes back here with a nonzero value.
    if (setjmp(png_jmpbuf(s.png))) {
        *why = s.message;
        return false;
    }
    png_init_io(s.png, s.file);
    png_set_sig_bytes(s.png, sizeof signature);
    // A picture wider or taller than kMaxSide makes png_read_info fail through OnError.
    png_set_user_limits(s.png, kMaxSide, kMaxSide);
    png_read_info(s.png, s.info);
    if (png_get_color_type(s.png, s.info) != PNG_COLOR_TYPE_PALETTE) {
        std::snprintf(s.message, sizeof s.message, "not an indexed (palette) PNG");
        *why = s.message;
        return false;
    }
    // Indexes below 8 bits become one byte each; the indexes themselves are kept.
    png_set_packing(s.png);
    // Refreshes the info so the row layout reflects the unpacking: one byte per pixel, width bytes
    // per row.
    png_read_update_info(s.png, s.info);
    result.width = int(png_get_image_width(s.png, s.info));
    result.height = int(png_get_image_height(s.png, s.info));
    result.pixels.assign(size_t(result.width) * size_t(result.height), 0);
    rows.resize(size_t(result.height));
    // Each row pointer points into the pixel buffer, so png_read_image writes the indexes straight
    // into the result.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = result.pixels.data() + y * size_t(result.width);
    png_read_image(s.png, rows.data());
    png_read_end(s.png, nullptr);
    png_colorp palette = nullptr;
    int count = 0;
    // A palette with more than 256 colours keeps its first 256; with no PLTE chunk the palette
    // stays empty.
    if (png_get_PLTE(s.png, s.info, &palette, &count) == PNG_INFO_PLTE)
        for (int i = 0; i < count && i < 256; ++i)
            result.palette.push_back(Rgb{palette[i].red, palette[i].green, palette[i].blue});
    *picture = std::move(result);
    return true;
}

}  // namespace

std::optional<IndexedPicture> ReadIndexedPng(const std::string& hostPath, std::string* error) {
    ReadState state;
    state.file = std::fopen(hostPath.c_str(), "rb");
    // Kept when fopen fails, since ReadInto then never runs.
    std::string why = "cannot read the file";
    IndexedPicture picture;
    if (state.file && ReadInto(state, &picture, &why)) return picture;
    if (error) *error = hostPath + ": " + why;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> SpriteItemFromPng(const std::string& hostPath,
                                                      std::string* error) {
    std::optional<IndexedPicture> picture = ReadIndexedPng(hostPath, error);
    if (!picture) return std::nullopt;
    auto plain = MakeSpriteItem(*picture, SpriteForm::Plain, error);
    auto packed = MakeSpriteItem(*picture, SpriteForm::Compressed, error);
    if (!plain || !packed) return std::nullopt;
    // Both forms come from one read; the compressed one wins only when strictly smaller, so a tie
    // keeps the plain form.
    return packed->size() < plain->size() ? packed : plain;
}

std::optional<std::vector<uint8_t>> PaletteItemFromPng(const std::string& hostPath,
                                                       std::string* error) {
    std::optional<IndexedPicture> picture = ReadIndexedPng(hostPath, error);
    if (!picture) return std::nullopt;
    return MakePaletteItem(picture->palette, error);
}

}  // namespace lumen::tools
