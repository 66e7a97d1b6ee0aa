// Raster font files: what the font file writer makes reads back face by face and pixel by pixel;
// damaged files are refused with a reason; added faces are found by name, height and weight and
// draw their own pixels into one-bit and 8-bit device contexts; removed ones are forgotten.
#include <gtest/gtest.h>

#include <algorithm>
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
// refuse that face as a damaged file is refused when it is added: the reason on stderr, once.
// Its text draws with the nearest whole face, which stderr names once; the file's sound faces
// draw as ever.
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
    const std::pair<bool, LONG> broken = Draw("Broken", OUT_RASTER_PRECIS);
    const std::pair<bool, LONG> brokenAgain = Draw("Broken", OUT_RASTER_PRECIS);
    const std::pair<bool, LONG> plain = Draw("Plain", OUT_RASTER_PRECIS);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken, std::make_pair(true, LONG(11)));
    EXPECT_EQ(brokenAgain, std::make_pair(true, LONG(11)));
    EXPECT_EQ(plain, std::make_pair(true, LONG(11)));
    for (const std::string& once :
         {"AddFontResource: " + path + ": font 1: ",
          std::string("the font face Broken is missing; Plain of height 11 is used instead\n")}) {
        EXPECT_NE(said.find(once), std::string::npos) << said;
        EXPECT_EQ(said.find(once), said.rfind(once)) << said;
    }
    while (lumen::platform::FontResourceCount(path) > 0)
        RemoveFontResource(path.c_str());
}

// A face whose header is damaged is left out when the file is added, named on stderr; the
// file's whole faces are added and draw as ever, whichever face it is, and a font that asks for
// the face left out draws with the other, which stderr names once.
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
        const std::pair<bool, LONG> one = Draw("One", OUT_RASTER_PRECIS);
        const std::pair<bool, LONG> two = Draw("Two", OUT_RASTER_PRECIS);
        const std::pair<bool, LONG> again = Draw(c.face == 0 ? "One" : "Two", OUT_RASTER_PRECIS);
        const std::string said = testing::internal::GetCapturedStderr();
        // Each draws with the face that is left: 9 pixels high, or 11.
        const LONG left = c.face == 0 ? 11 : 9;
        EXPECT_EQ(one, std::make_pair(true, left));
        EXPECT_EQ(two, std::make_pair(true, left));
        EXPECT_EQ(again, std::make_pair(true, left));
        const std::string missing = c.face == 0 ? "One" : "Two";
        for (const std::string& once :
             {"AddFontResource: " + path + ": font " + std::to_string(c.face + 1) + ": ",
              "lumen: the font face " + missing + " is missing; " + (c.face == 0 ? "Two" : "One") +
                  " of height " + std::to_string(left) + " is used instead\n"}) {
            EXPECT_NE(said.find(once), std::string::npos) << said;
            EXPECT_EQ(said.find(once), said.rfind(once)) << said;
        }
        EXPECT_EQ(lumen::platform::FontResourceCount(path), 1);
        EXPECT_TRUE(RemoveFontResource(path.c_str()));
    }
}

// A raster font whose face no added file holds draws with the nearest added face, as the
// platform's font mapper gives it: the nearest height (from below first), then weight, then
// italic. Stderr says once for each missing face and the face used which they are. A font that
// does not ask for raster faces draws with the dialog face instead.
TEST(RasterFonts, AMissingFaceDrawsWithTheNearestAddedFace) {
    AddedFonts fonts({Face("Small", 8, 400), Face("Plain", 12, 400), Face("Heavy", 12, 700),
                      Face("Slant", 12, 400, true), Face("Large", 16, 400)});
    struct Case {
        int height, weight;
        bool italic;
        const char* used;
    };
    const Case cases[] = {
        {12, FW_NORMAL, false, "Plain"},  {12, FW_BOLD, false, "Heavy"},
        {12, FW_NORMAL, true, "Slant"},   {14, FW_BOLD, false, "Heavy"},
        {6, FW_NORMAL, false, "Small"},   {20, FW_BOLD, true, "Large"},
        {-11, FW_NORMAL, false, "Plain"},  // a character height: the cell less its leading
    };
    HDC dc = GetDC(nullptr);
    auto faceOf = [&](const Case& c, const char* name, BYTE precision) {
        HFONT font = CreateFont(c.height, 0, 0, 0, c.weight, c.italic, 0, 0, ANSI_CHARSET,
                                precision, 0, 0, VARIABLE_PITCH, name);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        EXPECT_TRUE(GetTextMetrics(dc, &tm));
        SelectObject(dc, old);
        DeleteObject(font);
        return tm;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.weight) + " " + c.used);
        testing::internal::CaptureStderr();
        const TEXTMETRIC tm = faceOf(c, "Gone", OUT_RASTER_PRECIS);
        const TEXTMETRIC again = faceOf(c, "GONE", OUT_RASTER_PRECIS);
        const TEXTMETRIC dialog = faceOf(c, "Gone", OUT_DEFAULT_PRECIS);
        const std::string said = testing::internal::GetCapturedStderr();
        const FontFace* used = nullptr;
        for (const FontFace& f : fonts.faces)
            if (f.name == c.used) used = &f;
        ASSERT_NE(used, nullptr);
        EXPECT_EQ(tm.tmHeight, used->height);
        EXPECT_EQ(tm.tmWeight, used->weight);
        EXPECT_EQ(tm.tmItalic != 0, used->italic);
        EXPECT_EQ(tm.tmFirstChar, '0');
        EXPECT_EQ(again.tmHeight, used->height);
        EXPECT_NE(dialog.tmFirstChar, '0') << "the dialog face";
        // Said the first time this face stands in for the missing one, and only then.
        const std::string line = "lumen: the font face Gone is missing; " + used->name +
                                 " of height " + std::to_string(used->height) +
                                 " is used instead\n";
        const bool first = std::none_of(std::begin(cases), &c, [&](const Case& earlier) {
            return std::string(earlier.used) == c.used;
        });
        EXPECT_EQ(said, first ? line : "");
    }
    ReleaseDC(nullptr, dc);
}

// Where a face's font resource lies in a font file's bytes.
size_t ResourceAt(const std::vector<uint8_t>& file, const FontFace& face) {
    std::string error;
    const auto resource = lumen::tools::BuildFontResource(face, &error);
    EXPECT_TRUE(resource) << error;
    if (!resource) return 0;
    return size_t(std::search(file.begin(), file.end(), resource->begin(), resource->end()) -
                  file.begin());
}

// A font file in the portable executable format: FreeType's Windows font driver takes face
// index -1 (count the faces) as face 1 there, so a file of one face, or one whose second face is
// damaged, must be counted another way. Both are read face by face as the older format is.
TEST(RasterFontFile, APortableFormatFileIsReadFaceByFace) {
    std::string error;
    const FontFace tiny = Face("Tiny", 9, 700, true);
    const auto one = lumen::tools::BuildPortableFontFile({tiny}, &error);
    ASSERT_TRUE(one) << error;
    auto read = lumen::platform::ReadRasterFontFile(one->data(), one->size(), &error);
    ASSERT_EQ(read.size(), 1u) << error;
    ExpectSame(tiny, read[0]);

    const std::vector<FontFace> faces = {Face("One", 9, 400), Face("Two", 11, 400),
                                         Face("Three", 13, 400)};
    auto three = lumen::tools::BuildPortableFontFile(faces, &error);
    ASSERT_TRUE(three) << error;
    read = lumen::platform::ReadRasterFontFile(three->data(), three->size(), &error);
    ASSERT_EQ(read.size(), 3u) << error;
    for (size_t i = 0; i < faces.size(); ++i)
        ExpectSame(faces[i], read[i]);

    // The second face's version: 1.0 has no raster form.
    std::vector<uint8_t> damaged = *three;
    const size_t second = ResourceAt(damaged, faces[1]);
    ASSERT_LT(second, damaged.size());
    damaged[second + 1] = 0x01;
    lumen::test::WindowingTest windowing;
    lumen::test::TempFolder folder;
    folder.Write("PE.FON", std::string(damaged.begin(), damaged.end()));
    const std::string path = lumen::platform::HostToWindowsPath(folder.File("PE.FON"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(AddFontResource(path.c_str()), 2);
    const std::pair<bool, LONG> drawn[] = {Draw("One", OUT_RASTER_PRECIS),
                                           Draw("Three", OUT_RASTER_PRECIS)};
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawn[0], std::make_pair(true, LONG(9)));
    EXPECT_EQ(drawn[1], std::make_pair(true, LONG(13)));
    EXPECT_EQ(said, "AddFontResource: " + path + ": font 2: damaged\n");
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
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
