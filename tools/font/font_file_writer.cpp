#include "tools/font/font_file_writer.h"

#include <algorithm>
#include <fstream>

#include "platform/win/little_endian.h"

namespace lumen::tools {
namespace {

// The font resource's header (version 2.0) and one character table entry: width, then the
// offset of the character's bits, 16 bits each.
constexpr size_t kHeaderSize = 118;
constexpr size_t kTableEntry = 4;
// A version 2.0 resource addresses its bits with 16-bit offsets.
constexpr size_t kMaxResource = 0x10000;
// The part of the header a font directory entry repeats (then 4 reserved bytes, the device name
// and the face name).
constexpr size_t kDirectoryHeader = 109;

// The executable's layout: the old header with the offset of the new one, then the new header
// and its tables.
constexpr size_t kOldHeader = 64;
constexpr size_t kNewHeader = 64;
// Resources lie at multiples of 1 << kAlignShift; their offsets and lengths count in those units.
constexpr int kAlignShift = 4;
constexpr uint16_t kTypeFontDirectory = 0x8007;
constexpr uint16_t kTypeFont = 0x8008;
// Moveable, pure, preloaded: how font files mark their resources.
constexpr uint16_t kResourceFlags = 0x0C50;
constexpr const char* kDirectoryName = "FONTDIR";

// The portable form: the old header, then the signature and the file header, the optional
// header of a 32-bit image and one section header; the resource section follows at the file's
// alignment and is loaded at its own.
constexpr size_t kPortableHeader = kOldHeader;
constexpr size_t kOptionalHeader = kPortableHeader + 24;
constexpr size_t kOptionalHeaderSize = 0xE0;
constexpr size_t kSectionHeader = kOptionalHeader + kOptionalHeaderSize;
constexpr size_t kFileAlignment = 0x200;
constexpr size_t kSectionAlignment = 0x1000;
constexpr uint32_t kResourceAddress = 0x1000;
constexpr uint32_t kResourceFont = 8;
constexpr uint32_t kLanguageEnglish = 0x409;
// A resource directory's header, and one of its entries: a name or id, then where what it names
// lies in the section (the top bit set for another directory).
constexpr size_t kResourceDirectory = 16;
constexpr size_t kResourceEntry = 8;
constexpr size_t kResourceData = 16;
constexpr uint32_t kSubdirectory = 0x80000000u;

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::nullopt_t Refuse(std::string* error, const std::string& why) {
    Fail(error, why);
    return std::nullopt;
}

void Put16(std::vector<uint8_t>& out, size_t at, int value) {
    WriteLe16(out.data() + at, uint16_t(value));
}

void Put32(std::vector<uint8_t>& out, size_t at, size_t value) {
    WriteLe32(out.data() + at, uint32_t(value));
}

void Append16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void AppendCounted(std::vector<uint8_t>& out, std::string_view text) {
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void AlignTo(std::vector<uint8_t>& out, size_t unit) {
    out.resize((out.size() + unit - 1) / unit * unit, 0);
}

bool CheckFace(const FontFace& face, std::string* error) {
    if (face.name.empty() || face.name.size() > 31 || face.name.find('\0') != std::string::npos)
        return Fail(error, "the face name must have 1 to 31 characters");
    const std::string what = "face " + face.name + ": ";
    if (face.height < 1 || face.height > 255) return Fail(error, what + "height outside 1..255");
    if (face.ascent < 0 || face.ascent > face.height || face.internalLeading < 0 ||
        face.internalLeading > face.height || face.externalLeading < 0 ||
        face.externalLeading > 255)
        return Fail(error, what + "ascent or leading outside the cell");
    if (face.weight < 1 || face.weight > 1000) return Fail(error, what + "weight outside 1..1000");
    if (face.copyright.size() > 59) return Fail(error, what + "copyright longer than 59");
    if (face.firstChar > face.lastChar) return Fail(error, what + "first character after last");
    if (face.glyphs.size() != size_t(face.lastChar - face.firstChar + 1))
        return Fail(error, what + "one glyph is needed for each character");
    for (uint8_t c : {face.defaultChar, face.breakChar})
        if (c < face.firstChar || c > face.lastChar)
            return Fail(error, what + "default or break character outside the characters");
    for (const FontGlyph& g : face.glyphs)
        if (g.width < 0 || g.width > 255 ||
            g.pixels.size() != size_t(g.width) * size_t(face.height))
            return Fail(error, what + "a glyph's width or pixels are out of range");
    return true;
}

// The old header: its signature, its size in paragraphs, where relocations would be and where
// the new header is, right after it.
void PutOldHeader(std::vector<uint8_t>& out) {
    out[0] = 'M';
    out[1] = 'Z';
    Put16(out, 2, int(kOldHeader));
    Put16(out, 4, 1);
    Put16(out, 8, int(kOldHeader / 16));
    Put16(out, 12, 0xFFFF);
    Put16(out, 0x18, int(kOldHeader));
    Put32(out, 0x3C, kOldHeader);
}

std::optional<std::vector<std::vector<uint8_t>>> BuildResources(const std::vector<FontFace>& faces,
                                                                std::string* error) {
    if (faces.empty() || faces.size() > 255)
        return Refuse(error, "a font file holds 1 to 255 faces");
    std::vector<std::vector<uint8_t>> resources;
    for (const FontFace& face : faces) {
        auto resource = BuildFontResource(face, error);
        if (!resource) return std::nullopt;
        resources.push_back(std::move(*resource));
    }
    return resources;
}

int Columns(int width) {
    return (width + 7) / 8;
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildFontResource(const FontFace& face, std::string* error) {
    if (!CheckFace(face, error)) return std::nullopt;
    const size_t count = face.glyphs.size();
    // The table has one entry more than there are characters: a blank one, here the break
    // character's.
    const size_t bitsOffset = kHeaderSize + (count + 1) * kTableEntry;
    size_t bitsSize = 0;
    int widthBytes = 0, maxWidth = 0;
    bool fixed = true;
    for (const FontGlyph& g : face.glyphs) {
        bitsSize += size_t(Columns(g.width)) * size_t(face.height);
        widthBytes += Columns(g.width);
        maxWidth = std::max(maxWidth, g.width);
        fixed = fixed && g.width == face.glyphs.front().width;
    }
    const size_t nameOffset = bitsOffset + bitsSize;
    const size_t size = nameOffset + face.name.size() + 1;
    if (size > kMaxResource)
        return Refuse(error, "face " + face.name + ": more than 64 KB of bits");

    std::vector<uint8_t> out(size, 0);
    Put16(out, 0, 0x0200);
    Put32(out, 2, size);
    std::copy(face.copyright.begin(), face.copyright.end(), out.begin() + 6);
    Put16(out, 66, 0);  // raster
    const int points = ((face.height - face.internalLeading) * 72 + 48) / 96;
    Put16(out, 68, std::max(1, points));
    Put16(out, 70, 96);
    Put16(out, 72, 96);
    Put16(out, 74, face.ascent);
    Put16(out, 76, face.internalLeading);
    Put16(out, 78, face.externalLeading);
    out[80] = face.italic ? 1 : 0;
    out[81] = 0;  // underline
    out[82] = 0;  // strike-out
    Put16(out, 83, face.weight);
    out[85] = face.charSet;
    Put16(out, 86, fixed ? face.glyphs.front().width : 0);
    Put16(out, 88, face.height);
    // The low bit marks a variable pitch.
    out[90] = uint8_t(face.family | (fixed ? 0 : 1));
    int average = 0;
    if ('x' >= face.firstChar && 'x' <= face.lastChar) {
        average = face.glyphs[size_t('x' - face.firstChar)].width;
    } else {
        int total = 0;
        for (const FontGlyph& g : face.glyphs)
            total += g.width;
        average = int((total + count / 2) / count);
    }
    Put16(out, 91, average);
    Put16(out, 93, maxWidth);
    out[95] = face.firstChar;
    out[96] = face.lastChar;
    out[97] = uint8_t(face.defaultChar - face.firstChar);
    out[98] = uint8_t(face.breakChar - face.firstChar);
    Put16(out, 99, (widthBytes + 1) & ~1);
    Put32(out, 101, 0);  // no device name
    Put32(out, 105, nameOffset);
    Put32(out, 109, 0);
    Put32(out, 113, bitsOffset);

    // Each character's bits: its 8-pixel columns one after the other, each column one byte a
    // row from the top, the leftmost pixel in the top bit.
    size_t at = bitsOffset;
    std::vector<size_t> offsets;
    for (size_t i = 0; i < count; ++i) {
        const FontGlyph& g = face.glyphs[i];
        offsets.push_back(at);
        Put16(out, kHeaderSize + i * kTableEntry, g.width);
        Put16(out, kHeaderSize + i * kTableEntry + 2, int(at));
        for (int column = 0; column < Columns(g.width); ++column)
            for (int y = 0; y < face.height; ++y, ++at) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = column * 8 + bit;
                    if (x < g.width && g.pixels[size_t(y) * size_t(g.width) + size_t(x)])
                        bits |= uint8_t(0x80 >> bit);
                }
                out[at] = bits;
            }
    }
    const size_t blank = size_t(face.breakChar - face.firstChar);
    Put16(out, kHeaderSize + count * kTableEntry, face.glyphs[blank].width);
    Put16(out, kHeaderSize + count * kTableEntry + 2, int(offsets[blank]));
    std::copy(face.name.begin(), face.name.end(), out.begin() + long(nameOffset));
    return out;
}

std::optional<std::vector<uint8_t>> BuildFontFile(const std::vector<FontFace>& faces,
                                                  std::string_view moduleName,
                                                  std::string_view description,
                                                  std::string* error) {
    if (moduleName.empty() || moduleName.size() > 255)
        return Refuse(error, "the module name must have 1 to 255 characters");
    const std::string longName = "FONTRES 100,96,96 : " + std::string(description);
    if (longName.size() > 255) return Refuse(error, "the description is too long");
    auto built = BuildResources(faces, error);
    if (!built) return std::nullopt;
    const std::vector<std::vector<uint8_t>>& resources = *built;

    // The font directory: the number of faces, then for each its number, the first part of its
    // header, no device name and its face name.
    std::vector<uint8_t> directory;
    Append16(directory, int(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) {
        Append16(directory, int(i + 1));
        directory.insert(directory.end(), resources[i].begin(),
                         resources[i].begin() + kDirectoryHeader);
        directory.insert(directory.end(), 4 + 1, 0);
        directory.insert(directory.end(), faces[i].name.begin(), faces[i].name.end());
        directory.push_back(0);
    }

    // The new header's tables, their offsets relative to the new header.
    std::vector<uint8_t> tables;
    const size_t resourceTable = kNewHeader;
    Append16(tables, kAlignShift);
    const size_t directoryEntry = tables.size() + 8;
    Append16(tables, kTypeFontDirectory);
    Append16(tables, 1);
    tables.insert(tables.end(), 4 + 12, 0);
    const size_t fontEntries = tables.size() + 8;
    Append16(tables, kTypeFont);
    Append16(tables, int(faces.size()));
    tables.insert(tables.end(), 4 + 12 * faces.size(), 0);
    Append16(tables, 0);  // no further types
    const size_t directoryName = tables.size();
    AppendCounted(tables, kDirectoryName);
    tables.push_back(0);  // no further names
    const size_t residentNames = resourceTable + tables.size();
    AppendCounted(tables, moduleName);
    Append16(tables, 0);
    tables.push_back(0);
    const size_t importedNames = resourceTable + tables.size();
    tables.push_back(0);
    const size_t entryTable = resourceTable + tables.size();
    Append16(tables, 0);
    const size_t nonResidentNames = kOldHeader + resourceTable + tables.size();
    const size_t nonResidentStart = tables.size();
    AppendCounted(tables, longName);
    Append16(tables, 0);
    tables.push_back(0);
    const size_t nonResidentSize = tables.size() - nonResidentStart;

    std::vector<uint8_t> out(kOldHeader + kNewHeader, 0);
    out.insert(out.end(), tables.begin(), tables.end());
    auto place = [&](const std::vector<uint8_t>& data, size_t entry) -> bool {
        AlignTo(out, size_t(1) << kAlignShift);
        const size_t offset = out.size() >> kAlignShift;
        const size_t length = (data.size() + (size_t(1) << kAlignShift) - 1) >> kAlignShift;
        if (offset > 0xFFFF || length > 0xFFFF) return false;
        const size_t at = kOldHeader + resourceTable + entry;
        Put16(out, at, int(offset));
        Put16(out, at + 2, int(length));
        Put16(out, at + 4, kResourceFlags);
        out.insert(out.end(), data.begin(), data.end());
        return true;
    };
    bool placed = place(directory, directoryEntry);
    Put16(out, kOldHeader + resourceTable + directoryEntry + 6, int(directoryName));
    for (size_t i = 0; i < resources.size() && placed; ++i) {
        placed = place(resources[i], fontEntries + 12 * i);
        Put16(out, kOldHeader + resourceTable + fontEntries + 12 * i + 6, int(0x8000 | (i + 1)));
    }
    if (!placed) return Refuse(error, "the faces do not fit one font file");
    AlignTo(out, size_t(1) << kAlignShift);

    PutOldHeader(out);

    const size_t ne = kOldHeader;
    out[ne] = 'N';
    out[ne + 1] = 'E';
    out[ne + 2] = 5;   // linker version
    out[ne + 3] = 10;  // and revision
    Put16(out, ne + 0x04, int(entryTable));
    Put16(out, ne + 0x06, 2);
    Put16(out, ne + 0x0C, 0x8300);  // a library of the Windows programming interface
    Put16(out, ne + 0x20, int(nonResidentSize));
    Put16(out, ne + 0x22, int(kNewHeader));  // no segments
    Put16(out, ne + 0x24, int(resourceTable));
    Put16(out, ne + 0x26, int(residentNames));
    Put16(out, ne + 0x28, int(importedNames));  // no modules referenced
    Put16(out, ne + 0x2A, int(importedNames));
    Put32(out, ne + 0x2C, nonResidentNames);
    Put16(out, ne + 0x32, kAlignShift);
    Put16(out, ne + 0x34, int(faces.size() + 1));
    out[ne + 0x36] = 2;  // Windows
    Put16(out, ne + 0x3E, 0x030A);
    return out;
}

std::optional<std::vector<uint8_t>> BuildPortableFontFile(const std::vector<FontFace>& faces,
                                                          std::string* error) {
    auto resources = BuildResources(faces, error);
    if (!resources) return std::nullopt;
    const size_t count = resources->size();

    // The resource section: the root directory with the one type, the type's directory with a
    // name for each face, a directory of one language per name, the data entries, then the
    // faces. Offsets count from the section's start; the data entries give loaded addresses.
    const size_t types = kResourceDirectory + kResourceEntry;
    const size_t names = types + kResourceDirectory + count * kResourceEntry;
    const size_t languageSize = kResourceDirectory + kResourceEntry;
    const size_t data = names + count * languageSize;
    std::vector<uint8_t> section(data + count * kResourceData, 0);
    auto directory = [&](size_t at, size_t entries) { Put16(section, at + 14, int(entries)); };
    auto entry = [&](size_t at, uint32_t name, size_t offset) {
        Put32(section, at, name);
        Put32(section, at + 4, offset);
    };
    directory(0, 1);
    entry(kResourceDirectory, kResourceFont, kSubdirectory | types);
    directory(types, count);
    for (size_t i = 0; i < count; ++i) {
        const size_t language = names + i * languageSize;
        entry(types + kResourceDirectory + i * kResourceEntry, uint32_t(i + 1),
              kSubdirectory | language);
        directory(language, 1);
        entry(language + kResourceDirectory, kLanguageEnglish, data + i * kResourceData);
        AlignTo(section, size_t(1) << kAlignShift);
        Put32(section, data + i * kResourceData, kResourceAddress + section.size());
        Put32(section, data + i * kResourceData + 4, (*resources)[i].size());
        section.insert(section.end(), (*resources)[i].begin(), (*resources)[i].end());
    }
    const size_t sectionSize = section.size();
    AlignTo(section, kFileAlignment);

    std::vector<uint8_t> out(kFileAlignment, 0);
    PutOldHeader(out);
    const size_t pe = kPortableHeader;
    out[pe] = 'P';
    out[pe + 1] = 'E';
    Put16(out, pe + 4, 0x014C);  // for the 386
    Put16(out, pe + 6, 1);       // one section
    Put16(out, pe + 20, int(kOptionalHeaderSize));
    Put16(out, pe + 22, 0x2102);  // an executable image of 32-bit words, a library
    const size_t opt = kOptionalHeader;
    Put16(out, opt, 0x010B);  // a 32-bit image
    Put32(out, opt + 8, section.size());
    Put32(out, opt + 28, 0x10000000);  // where it would be loaded
    Put32(out, opt + 32, kSectionAlignment);
    Put32(out, opt + 36, kFileAlignment);
    Put16(out, opt + 40, 4);  // the system version it needs
    Put16(out, opt + 48, 4);
    Put32(out, opt + 56,
          kResourceAddress +
              (sectionSize + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment);
    Put32(out, opt + 60, kFileAlignment);
    Put16(out, opt + 68, 2);                         // the windowed subsystem
    Put32(out, opt + 92, 16);                        // data directories
    Put32(out, opt + 96 + 2 * 8, kResourceAddress);  // the third: the resources
    Put32(out, opt + 96 + 2 * 8 + 4, sectionSize);
    const size_t header = kSectionHeader;
    const char name[] = ".rsrc";
    std::copy(name, name + 5, out.begin() + long(header));
    Put32(out, header + 8, sectionSize);
    Put32(out, header + 12, kResourceAddress);
    Put32(out, header + 16, section.size());
    Put32(out, header + 20, out.size());
    Put32(out, header + 36, 0x40000040u);  // initialised data, readable
    out.insert(out.end(), section.begin(), section.end());
    return out;
}

bool WriteFontFile(const std::string& hostPath, const std::vector<FontFace>& faces,
                   std::string_view moduleName, std::string_view description, std::string* error) {
    auto bytes = BuildFontFile(faces, moduleName, description, error);
    if (!bytes) return false;
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    out.close();
    if (!out) return Fail(error, hostPath + ": cannot be written");
    return true;
}

}  // namespace lumen::tools
