/*
 * Makes copies of the sample installation's CRVNFNT1.FON with one face altered and runs a program
 * against them. FontFaceAt walks the file's headers to find a face's offset, and the two Sample*
 * functions change one byte at or after that offset. RunWithFontFile runs a scripted program from
 * temporary folders and collects its exit code, its screenshot and its standard error.
 * ExpectTextsAsWithTheWholeFontFile runs the whole file first, then each altered file, and
 * compares each run's screen and messages against that first run.
 */
#include "tests/support/font_file_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace lumen::test {
namespace {

// Little-endian; at() throws std::out_of_range on a file too short, rather than reading past its
// end.
size_t U16(const std::string& bytes, size_t at) {
    return size_t(uint8_t(bytes.at(at))) | size_t(uint8_t(bytes.at(at + 1))) << 8;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string SampleFontFile() {
    return ReadWhole(ProgramFolder() + "/CRVNFNT1.FON");
}

size_t FontFaceAt(const std::string& bytes, size_t index) {
    // The 32-bit offset at 0x3C is read as two 16-bit halves. The table's offset at header + 0x24
    // is relative to that header.
    const size_t header = U16(bytes, 0x3C) | U16(bytes, 0x3E) << 16;
    const size_t table = header + U16(bytes, header + 0x24);
    const size_t shift = U16(bytes, table);
    // A type entry is 8 bytes followed by 12 bytes per resource, with its count at type + 2, so a
    // type with 3 resources spans 44 bytes. The walk stops at a type of 0.
    for (size_t type = table + 2; U16(bytes, type) != 0; type += 8 + 12 * U16(bytes, type + 2))
        if (U16(bytes, type) == 0x8008 && index < U16(bytes, type + 2))
            return U16(bytes, type + 8 + 12 * index) << shift;
    return 0;
}

std::string SampleFontWithFaceDamaged(size_t index) {
    std::string font = SampleFontFile();
    const size_t at = FontFaceAt(font, index);
    EXPECT_GT(at, 0u);
    // The file is changed only when the face was found; otherwise the failed expectation reports
    // it and the file stays whole.
    if (at) font.at(at + 1) = 0x01;
    return font;
}

std::string SampleFontWithFaceRenamed(size_t index, char letter) {
    std::string font = SampleFontFile();
    const size_t at = FontFaceAt(font, index);
    EXPECT_GT(at, 0u);
    if (!at) return font;
    // The face's header gives where its name lies; its last letter is changed.
    const size_t name = at + (U16(font, at + 105) | U16(font, at + 107) << 16);
    const size_t end = font.find('\0', name);
    EXPECT_GT(end, name);
    // An empty name or one with no NUL leaves the file unchanged.
    if (end != std::string::npos && end > name) font.at(end - 1) = letter;
    return font;
}

FontFileRun RunWithFontFile(const std::string& program, std::initializer_list<const char*> files,
                            const std::string& font, const std::string& before,
                            const std::string& after) {
    TempFolder programs;
    CopyFromProgramFolder(programs, files);
    programs.Write("CRVNFNT1.FON", font);
    TempHome home;
    // before is joined straight onto the screenshot command, so it must be empty or end with a
    // newline.
    home.Write("script", before + "screenshot " + home.File("screen.png") + "\n" + after);
    ProgramRunner runner(home.Path());
    runner.SendStandardErrorTo(home.File("stderr"));
    FontFileRun run;
    const int id = runner.StartScripted(programs.File(program), home.File("script"));
    // A run with no exit status gives -1, the same as FontFileRun's default.
    run.exitCode = runner.Wait(id).value_or(-1);
    std::string error;
    EXPECT_TRUE(lumen::backend::ReadPng(home.File("screen.png"), &run.screen, &error)) << error;
    run.standardError = ReadWhole(home.File("stderr"));
    return run;
}

void ExpectTextsAsWithTheWholeFontFile(const std::string& program,
                                       std::initializer_list<const char*> files,
                                       const std::string& before, const std::string& after) {
    struct Case {
        const char* what;
        std::string font;
        std::vector<std::string> said;  // each once, and nothing else
    };
    const std::string missing = "lumen: the font face FONTSYS is missing; ";
    const Case cases[] = {
        {"the last face damaged",
         SampleFontWithFaceDamaged(11),
         {"CRVNFNT1.FON: font 12: damaged\n"}},
        {"FONTSYS damaged",
         SampleFontWithFaceDamaged(0),
         {"CRVNFNT1.FON: font 1: damaged\n", missing + "FONT0015 of height 15 is used instead\n"}},
        {"FONTSYS renamed",
         SampleFontWithFaceRenamed(0, 'X'),
         {missing + "FONTSYX of height 15 is used instead\n"}},
    };
    const FontFileRun whole = RunWithFontFile(program, files, SampleFontFile(), before, after);
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.standardError, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(program + ", " + c.what);
        const FontFileRun run = RunWithFontFile(program, files, c.font, before, after);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.screen.width, whole.screen.width);
        // The pixels are compared whole; the width check above catches a screen of another size
        // first.
        EXPECT_TRUE(run.screen.pixels == whole.screen.pixels) << "the texts as with the whole file";
        size_t lines = 0;
        for (const std::string& line : c.said) {
            size_t count = 0;
            // Each search restarts one byte after the last find, so overlapping repeats are
            // counted too.
            for (size_t at = run.standardError.find(line); at != std::string::npos;
                 at = run.standardError.find(line, at + 1))
                ++count;
            EXPECT_EQ(count, 1u) << line << " in\n" << run.standardError;
            ++lines;
        }
        // Every expected line ends in a newline and appears exactly once, so a matching newline
        // count means standard error holds nothing else.
        EXPECT_EQ(size_t(std::count(run.standardError.begin(), run.standardError.end(), '\n')),
                  lines)
            << run.standardError;
    }
}

}  // namespace lumen::test
