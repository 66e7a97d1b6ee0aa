// Raster font files: what the font file writer makes reads back face by face and pixel by pixel;
// damaged files are refused with a reason; added faces are found by name, height and weight and
// draw their own pixels into one-bit and 8-bit device contexts; removed ones are forgotten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/fonts.h"
#include "platform/win/gdi.h"
#include "platform/win/little_endian.h"
#include "platform/win/raster_font_file.h"
#include "platform/win/windows_path.h"
#include "tests/support/temp_home.h"
#include "tests/support/windowing.h"
#include "tools/font/font_file_writer.h"

namespace {

using lumen::tools::FontFace;
using lumen::tools::FontGlyph;

// A small face: characters '0'..'z', each width 2 + c % 4 (one more when bold) with a pattern of
// its own; the default character is '?'.
FontFace Face(const std::string& name, int height, int weight, bool italic = false) {
    FontFace f;
    f.name = name;
    f.height = height;
    f.ascent = height - 2;
    f.internalLeading = 1;
    f.externalLeading = height / 4;
    f.weight = weight;
    f.italic = italic;
    f.firstChar = '0';
    f.lastChar = 'z';
    f.defaultChar = '?';
    f.breakChar = '?';
    for (int c = f.firstChar; c <= f.lastChar; ++c) {
        FontGlyph g;
        g.width = 2 + c % 4 + (weight > 500 ? 1 : 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.pixels.push_back((x * 3 + y + c) % 4 == 0 ? 1 : 0);
        f.glyphs.push_back(g);
    }
    return f;
}

const FontGlyph& GlyphOf(const FontFace& f, char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return f.glyphs[u >= f.firstChar && u <= f.lastChar ? u - f.firstChar
                                                        : f.defaultChar - f.firstChar];
}

std::vector<uint8_t> FontFile(const std::vector<FontFace>& faces) {
    std::string error;
    auto bytes = lumen::tools::BuildFontFile(faces, "TESTFONT", "test faces", &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : std::vector<uint8_t>();
}

void ExpectSame(const FontFace& written, const lumen::platform::RasterFace& read) {
    SCOPED_TRACE(written.name);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.ascent, written.ascent);
    EXPECT_EQ(read.internalLeading, written.internalLeading);
    EXPECT_EQ(read.externalLeading, written.externalLeading);
    EXPECT_EQ(read.weight, written.weight);
    EXPECT_EQ(read.italic, written.italic);
    EXPECT_EQ(read.firstChar, written.firstChar);
    EXPECT_EQ(read.lastChar, written.lastChar);
    EXPECT_EQ(read.defaultChar, written.defaultChar);
    EXPECT_EQ(read.breakChar, written.breakChar);
    EXPECT_EQ(read.averageWidth, GlyphOf(written, 'x').width);
    for (int c = 0; c < 256; ++c) {
        const FontGlyph& want = GlyphOf(written, char(c));
        const lumen::platform::GlyphImage& got = read.Glyph(uint8_t(c));
        ASSERT_EQ(got.width, want.width) << c;
        ASSERT_EQ(got.advance, want.width) << c;
        ASSERT_EQ(got.rows, written.height) << c;
        ASSERT_EQ(got.mask, want.pixels) << c;
    }
}

TEST(RasterFontFile, WhatTheWriterMakesReadsBackFaceByFace) {
    const std::vector<FontFace> faces = {Face("Tiny", 7, 400), Face("Tiny", 9, 700, true)};
    std::string error;
    const std::vector<uint8_t> file = FontFile(faces);
    auto read = lumen::platform::ReadRasterFontFile(file.data(), file.size(), &error);
    ASSERT_EQ(read.size(), 2u) << error;
    for (size_t i = 0; i < faces.size(); ++i)
        ExpectSame(faces[i], read[i]);

    // One face's resource alone is a font file too.
    auto resource = lumen::tools::BuildFontResource(faces[1], &error);
    ASSERT_TRUE(resource) << error;
    read = lumen::platform::ReadRasterFontFile(resource->data(), resource->size(), &error);
    ASSERT_EQ(read.size(), 1u) << error;
    ExpectSame(faces[1], read[0]);
}

TEST(RasterFontFile, DamagedFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = FontFile({Face("Tiny", 7, 400), Face("Tiny", 9, 700)});
    // The writer's layout: the first font's resource entry lies 30 bytes into the resource
    // table, which follows the 64-byte new header at 64.
    const size_t font = size_t(lumen::ReadLe16(good.data() + 128 + 30)) << 4;
    struct Case {
        const char* what;
        size_t length;  // the file cut there
        size_t at;      // a byte changed
        uint8_t value;
    };
    const size_t all = good.size();
    const Case cases[] = {
        {"empty", 0, all, 0},
        {"only the old header", 64, all, 0},
        {"cut in the resource table", 140, all, 0},
        {"cut in the first face's header", font + 60, all, 0},
        {"cut before the last face's name", all - 20, all, 0},
        {"no new header", all, 65, 'X'},
        {"a resource past the end", all, 128 + 31, 0xFF},
        {"an unknown version", all, font + 1, 0x01},
        {"a vector face", all, font + 66, 1},
        {"no cell height", all, font + 88, 0},
        {"the face name past the end", all, font + 107, 0x7F},
        {"a character's bits past the end", all, font + 118 + 3, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(std::min(c.length, all)));
        if (c.at < bytes.size()) bytes[c.at] = c.value;
        std::string error;
        EXPECT_TRUE(
            lumen::platform::ReadRasterFontFile(bytes.data(), bytes.size(), &error).empty());
        EXPECT_FALSE(error.empty());
    }
    // A font that is not a raster font file.
    std::string error;
    const std::string truetype = "\x00\x01\x00\x00\x00\x00";
    EXPECT_TRUE(lumen::platform::ReadRasterFontFile(
                    reinterpret_cast<const uint8_t*>(truetype.data()), truetype.size(), &error)
                    .empty());
    EXPECT_FALSE(error.empty());
}

// A home with a font file of four faces of one name, added for the test's length.
class AddedFonts {
public:
    explicit AddedFonts(const std::vector<FontFace>& faces) : faces(faces) {
        const std::vector<uint8_t> bytes = FontFile(faces);
        folder.Write("TEST.FON", std::string(bytes.begin(), bytes.end()));
        path = lumen::platform::HostToWindowsPath(folder.File("TEST.FON"));
        added = AddFontResource(path.c_str());
    }
    ~AddedFonts() {
        while (lumen::platform::FontResourceCount(path) > 0)
            RemoveFontResource(path.c_str());
    }

    lumen::test::WindowingTest windowing;
    lumen::test::TempFolder folder;
    std::vector<FontFace> faces;
    std::string path;
    int added = 0;
};

HFONT Font(int height, int weight, const char* name, BYTE precision = OUT_RASTER_PRECIS) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, precision, 0, 0,
                      VARIABLE_PITCH, name);
}

TEST(RasterFonts, AFaceIsFoundByNameHeightAndWeight) {
    AddedFonts fonts({Face("Plain", 8, 400), Face("Plain", 12, 400), Face("Plain", 12, 700),
                      Face("Plain", 16, 400), Face("Other", 12, 400)});
    ASSERT_EQ(fonts.added, 5);
    struct Case {
        int height, weight;
        const char* name;
        int cell, foundWeight;
    } cases[] = {
        {12, FW_NORMAL, "Plain", 12, 400},  {12, FW_BOLD, "Plain", 12, 700},
        {12, 0, "PLAIN", 12, 400},          {14, FW_NORMAL, "Plain", 12, 400},
        {20, FW_BOLD, "plain", 16, 400},    {6, FW_NORMAL, "Plain", 8, 400},
        {-11, FW_NORMAL, "Plain", 12, 400},  // a character height: the cell less its leading
        {-7, FW_BOLD, "Plain", 8, 400},
    };
    HDC dc = GetDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.weight) + " " + c.name);
        HFONT font = Font(c.height, c.weight, c.name);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.cell);
        EXPECT_EQ(tm.tmWeight, c.foundWeight);
        EXPECT_EQ(tm.tmExternalLeading, c.cell / 4);
        EXPECT_EQ(tm.tmInternalLeading, 1);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_EQ(tm.tmFirstChar, '0');
        EXPECT_EQ(tm.tmLastChar, 'z');
        EXPECT_EQ(tm.tmDefaultChar, '?');
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
}

// The pixels of a bitmap: 1 bits per pixel rows as GetBitmapBits gives them (2-byte aligned,
// a set bit white), or one byte a pixel.
std::vector<uint8_t> Pixels(HBITMAP bitmap, int width, int height, int bits) {
    const int stride = ((width * bits + 15) / 16) * 2;
    std::vector<uint8_t> raw(size_t(stride) * size_t(height));
    EXPECT_EQ(GetBitmapBits(bitmap, LONG(raw.size()), raw.data()), LONG(raw.size()));
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* row = raw.data() + size_t(y) * size_t(stride);
            pixels.push_back(bits == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x]);
        }
    return pixels;
}

TEST(RasterFonts, TextDrawsTheFacesOwnPixelsIntoOneBitAndEightBitContexts) {
    const FontFace face = Face("Plain", 9, 400);
    AddedFonts fonts({face});
    const std::string text = "A1~";  // '~' lies past the last character: the default one
    const int width = 40, height = 14;
    HDC screen = GetDC(nullptr);
    // Inside, and cut by each edge of the bitmap.
    struct Place {
        int x0, y0;
    } places[] = {{3, 2}, {-5, 2}, {33, 2}, {3, -3}, {3, 9}};
    for (int bits : {1, 8})
        for (const Place& place : places) {
            const int x0 = place.x0, y0 = place.y0;
            SCOPED_TRACE(std::to_string(bits) + " bits at " + std::to_string(x0) + "," +
                         std::to_string(y0));
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = bits == 1 ? CreateBitmap(width, height, 1, 1, nullptr)
                                       : CreateCompatibleBitmap(screen, width, height);
            HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
            HFONT font = Font(9, FW_NORMAL, "Plain");
            HGDIOBJ oldFont = SelectObject(dc, font);
            PatBlt(dc, 0, 0, width, height, WHITENESS);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            ASSERT_TRUE(TextOut(dc, x0, y0, text.c_str(), int(text.size())));
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size));
            const std::vector<uint8_t> pixels = Pixels(bitmap, width, height, bits);
            const uint8_t white = bits == 1 ? 1 : pixels[size_t(width) * size_t(height) - 1];

            int pen = x0;
            std::vector<uint8_t> expected(size_t(width) * size_t(height), 0);
            for (char c : text) {
                const FontGlyph& g = GlyphOf(face, c);
                for (int y = 0; y < face.height; ++y)
                    for (int x = 0; x < g.width; ++x)
                        if (y0 + y >= 0 && y0 + y < height && pen + x >= 0 && pen + x < width)
                            expected[size_t(y0 + y) * size_t(width) + size_t(pen + x)] =
                                g.pixels[size_t(y) * size_t(g.width) + size_t(x)];
                pen += g.width;
            }
            EXPECT_EQ(size.cx, pen - x0);
            EXPECT_EQ(size.cy, face.height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(pixels[size_t(y) * size_t(width) + size_t(x)] != white,
                              expected[size_t(y) * size_t(width) + size_t(x)] != 0)
                        << x << "," << y;
            SelectObject(dc, oldFont);
            DeleteObject(font);
            SelectObject(dc, oldBitmap);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
    ReleaseDC(nullptr, screen);
}

// Text drawn with a font of that face name and precision on a white one-bit bitmap: whether
// any ink shows, and the cell height it measures.
std::pair<bool, LONG> Draw(const char* name, BYTE precision) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(60, 20, 1, 1, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = Font(9, FW_NORMAL, name, precision);
    HGDIOBJ oldFont = SelectObject(dc, font);
    PatBlt(dc, 0, 0, 60, 20, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 1, 1, "AB12", 4);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    bool ink = false;
    for (uint8_t p : Pixels(bitmap, 60, 20, 1))
        ink = ink || p == 0;
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return {ink, tm.tmHeight};
}

TEST(RasterFonts, ADamagedFileAddsNothingAndSaysWhy) {
    lumen::test::WindowingTest windowing;
    lumen::test::TempFolder folder;
    const std::vector<uint8_t> good = FontFile({Face("Plain", 9, 400)});
    folder.Write("CUT.FON", std::string(good.begin(), good.begin() + long(good.size() / 2)));
    const std::string path = lumen::platform::HostToWindowsPath(folder.File("CUT.FON"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(AddFontResource(path.c_str()), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("AddFontResource"), std::string::npos) << said;
    EXPECT_NE(said.find("CUT.FON"), std::string::npos) << said;
    EXPECT_EQ(lumen::platform::FontResourceCount(path), 0);
    EXPECT_FALSE(RemoveFontResource(path.c_str()));
    // The face it would have held is not there: a raster font of its name draws nothing.
    EXPECT_FALSE(Draw("Plain", OUT_RASTER_PRECIS).first);
}

// A face's characters are unpacked when a font first chooses it. Characters found damaged then
// refuse that face as a damaged file is refused when it is added: the reason on stderr, once,
// and its text draws nothing. The file's sound faces draw as ever.
TEST(RasterFonts, AFaceWithDamagedCharactersIsRefusedWhenAFontFirstChoosesIt) {
    lumen::test::WindowingTest windowing;
    lumen::test::TempFolder folder;
    std::vector<uint8_t> bytes = FontFile({Face("Broken", 9, 400), Face("Plain", 11, 400)});
    // The first face's first character: its bits lie past the end of the file.
    const size_t font = size_t(lumen::ReadLe16(bytes.data() + 128 + 30)) << 4;
    bytes[font + 118 + 3] = 0xFF;
    folder.Write("BITS.FON", std::string(bytes.begin(), bytes.end()));
    const std::string path = lumen::platform::HostToWindowsPath(folder.File("BITS.FON"));
    testing::internal::CaptureStderr();
    AddFontResource(path.c_str());
    const bool brokenInks = Draw("Broken", OUT_RASTER_PRECIS).first;
    const bool brokenInksAgain = Draw("Broken", OUT_RASTER_PRECIS).first;
    const std::pair<bool, LONG> plain = Draw("Plain", OUT_RASTER_PRECIS);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(brokenInks);
    EXPECT_FALSE(brokenInksAgain);
    EXPECT_EQ(plain, std::make_pair(true, LONG(11)));
    const std::string reason = "AddFontResource: " + path + ": font 1: ";
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_EQ(said.find(reason), said.rfind(reason)) << said;
    while (lumen::platform::FontResourceCount(path) > 0)
        RemoveFontResource(path.c_str());
}

// A face whose header is damaged is left out when the file is added, named on stderr; the
// file's whole faces are added and draw as ever, whichever face it is.
TEST(RasterFonts, AFaceWithADamagedHeaderIsLeftOutAndTheOthersAdded) {
    struct Case {
        const char* what;
        int face;   // 0 or 1
        size_t at;  // in the face's resource
        uint8_t value;
    } cases[] = {
        {"the first face's version", 0, 1, 0x01},
        {"the last face's version", 1, 1, 0x01},
        {"the last face a vector face", 1, 66, 1},
        {"the first face without a cell height", 0, 88, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::WindowingTest windowing;
        lumen::test::TempFolder folder;
        std::vector<uint8_t> bytes = FontFile({Face("One", 9, 400), Face("Two", 11, 400)});
        // The writer's resource table: the faces' entries, 12 bytes each, from 30 bytes in.
        const size_t font = size_t(lumen::ReadLe16(bytes.data() + 128 + 30 + 12 * c.face)) << 4;
        bytes[font + c.at] = c.value;
        folder.Write("FACE.FON", std::string(bytes.begin(), bytes.end()));
        const std::string path = lumen::platform::HostToWindowsPath(folder.File("FACE.FON"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(AddFontResource(path.c_str()), 1);
        const bool oneInks = Draw("One", OUT_RASTER_PRECIS).first;
        const bool twoInks = Draw("Two", OUT_RASTER_PRECIS).first;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(oneInks, c.face == 1);
        EXPECT_EQ(twoInks, c.face == 0);
        const std::string reason =
            "AddFontResource: " + path + ": font " + std::to_string(c.face + 1) + ": ";
        EXPECT_NE(said.find(reason), std::string::npos) << said;
        EXPECT_EQ(said.find(reason), said.rfind(reason)) << said;
        EXPECT_EQ(lumen::platform::FontResourceCount(path), 1);
        EXPECT_TRUE(RemoveFontResource(path.c_str()));
    }
}

TEST(RasterFonts, ARemovedFileIsForgottenAtItsLastRemoval) {
    auto fonts = std::make_unique<AddedFonts>(std::vector<FontFace>{Face("Plain", 9, 400)});
    EXPECT_EQ(AddFontResource(fonts->path.c_str()), 1);  // counted twice now
    EXPECT_EQ(Draw("Plain", OUT_RASTER_PRECIS), std::make_pair(true, LONG(9)));
    EXPECT_TRUE(RemoveFontResource(fonts->path.c_str()));
    EXPECT_EQ(Draw("Plain", OUT_RASTER_PRECIS), std::make_pair(true, LONG(9)));
    EXPECT_TRUE(RemoveFontResource(fonts->path.c_str()));
    EXPECT_EQ(lumen::platform::FontResourceCount(fonts->path), 0);
    // Gone: a raster font finds no face and draws nothing; any other font draws with the
    // dialog face, sized as it asks.
    EXPECT_FALSE(Draw("Plain", OUT_RASTER_PRECIS).first);
    EXPECT_TRUE(Draw("Plain", OUT_DEFAULT_PRECIS).first);
    fonts.reset();
}

}  // namespace
