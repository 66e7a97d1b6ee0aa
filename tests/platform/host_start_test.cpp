// What the starter tells from a program's file: whether it is one of the suite's own programs,
// which carry the suite's mark. The file is anything that lies where a program is named: only a
// well-formed mark counts, and a damaged file is no program of the suite.
#include "platform/win/host_start.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace {

using Bytes = std::string;

void Put(Bytes& bytes, size_t at, uint64_t value, int size) {
    if (bytes.size() < at + size_t(size)) bytes.resize(at + size_t(size), '\0');
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
}

// A 64-bit little-endian ELF file of a header, one note segment (program header at 64) and the
// segment's notes at 128: one note a name, a type and a description.
struct Note {
    std::string name;  // with its NUL
    uint32_t type;
    std::string description;
};

Bytes ElfWithNotes(const std::vector<Note>& notes) {
    Bytes notesBytes;
    for (const Note& n : notes) {
        const size_t at = notesBytes.size();
        Put(notesBytes, at, n.name.size(), 4);
        Put(notesBytes, at + 4, n.description.size(), 4);
        Put(notesBytes, at + 8, n.type, 4);
        notesBytes += n.name;
        notesBytes.resize((notesBytes.size() + 3) & ~size_t(3), '\0');
        notesBytes += n.description;
        notesBytes.resize((notesBytes.size() + 3) & ~size_t(3), '\0');
    }
    Bytes elf =
        "\x7f"
        "ELF";
    Put(elf, 4, 2, 1);    // 64-bit
    Put(elf, 5, 1, 1);    // little-endian
    Put(elf, 32, 64, 8);  // program headers at 64
    Put(elf, 54, 56, 2);  // of 56 bytes
    Put(elf, 56, 1, 2);   // one
    Put(elf, 64, 4, 4);   // a note segment
    Put(elf, 64 + 8, 128, 8);
    Put(elf, 64 + 32, notesBytes.size(), 8);
    elf.resize(128, '\0');
    return elf + notesBytes;
}

const Note kMark{std::string("Lumen", 6), 0x4c4d4e01, ""};

TEST(SuiteProgram, OnlyAWellFormedMarkMakesAProgramOneOfTheSuites) {
    const Bytes marked = ElfWithNotes({{std::string("GNU", 4), 3, "12345678"}, kMark});
    struct Case {
        const char* what;
        Bytes bytes;
        bool suite;
    } cases[] = {
        {"the mark after another note", marked, true},
        {"another owner's note", ElfWithNotes({{std::string("Lumex", 6), 0x4c4d4e01, ""}}), false},
        {"the mark's owner with another type", ElfWithNotes({{kMark.name, 1, ""}}), false},
        {"no note", ElfWithNotes({}), false},
        {"cut short in its header", marked.substr(0, 40), false},
        {"cut short in its notes", marked.substr(0, marked.size() - 4), false},
        {"a 32-bit file",
         [&] {
             Bytes b = marked;
             b[4] = 1;
             return b;
         }(),
         false},
        {"program headers past the end",
         [&] {
             Bytes b = marked;
             Put(b, 32, uint64_t(1) << 40, 8);
             return b;
         }(),
         false},
        {"a note longer than its segment",
         [&] {
             Bytes b = marked;
             Put(b, 128, 0xfffffff0u, 4);
             return b;
         }(),
         false},
        {"a segment that claims gigabytes",
         [&] {
             Bytes b = marked;
             Put(b, 64 + 32, uint64_t(1) << 33, 8);
             return b;
         }(),
         false},
        {"a script", "#!/bin/sh\nexit 0\n", false},
        {"an empty file", "", false},
    };
    lumen::test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("program", c.bytes);
        EXPECT_EQ(lumen::platform::IsSuiteProgram(folder.File("program")), c.suite);
    }
    EXPECT_FALSE(lumen::platform::IsSuiteProgram(folder.File("missing")));
    // Neither a folder nor a FIFO (which would hold the starter up) is read.
    EXPECT_FALSE(lumen::platform::IsSuiteProgram(folder.Path()));
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(lumen::platform::IsSuiteProgram(folder.File("fifo")));
}

// The mark is linked into the suite's programs, not into the test programs.
TEST(SuiteProgram, TheSuitesProgramsCarryTheMark) {
    for (const char* program : {"doorman", "Lobby", "Critter"})
        EXPECT_TRUE(lumen::platform::IsSuiteProgram(lumen::test::ProgramFolder() + "/" + program))
            << program;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    EXPECT_FALSE(lumen::platform::IsSuiteProgram(std::string(self, size_t(length))));
}

// The new process shares the starter's memory until it runs its program, and so must not bind a
// library call there (the dynamic linker would write the starter's tables from another process).
// Seen in the dynamic linker's own account of its bindings in a run of this test program, where
// each line names the process that made it.
TEST(HostStart, TheNewProcessBindsNothingInTheStartersMemory) {
    if (std::getenv("LD_DEBUG_OUTPUT")) {  // that run: one start, as its first
        int error = 0;
        const long pid = lumen::platform::StartHostProgram({"/bin/true", {}}, &error);
        ASSERT_NE(pid, 0) << error;
        int status = 0;
        EXPECT_EQ(::waitpid(pid_t(pid), &status, 0), pid);
        return;
    }
    lumen::test::TempFolder folder;
    lumen::test::ProgramRunner runner(folder.Path());
    const std::string filter =
        "--gtest_filter=" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
        "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const int run =
        runner.Start(std::filesystem::read_symlink("/proc/self/exe").string(), {filter},
                     {{"LD_DEBUG", "bindings"}, {"LD_DEBUG_OUTPUT", folder.File("ld")}});
    const int starter = runner.ProcessId(run);
    ASSERT_EQ(runner.Wait(run), std::optional<int>(0));
    std::istringstream lines(folder.Read("ld." + std::to_string(starter)));
    int bindings = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("binding file") == std::string::npos) continue;
        ++bindings;
        const size_t at = line.find_first_not_of(' ');
        EXPECT_EQ(line.substr(at, line.find(':') - at), std::to_string(starter)) << line;
    }
    EXPECT_GT(bindings, 0);  // the account was kept
}

}  // namespace
