// The shell's state file "\PLAYPEN.SWP" is written by a program outside the suite: any bytes must
// give the child's name and folder (made when missing) under the shell's folder as its fields
// say, or no user, and the caller's buffers must hold whatever comes out, cut short when small.
// Drive C: is the program's private folder, so the folders the file names are made there only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/current_user.h"
#include "tests/fuzz/image_fuzz_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGrownUpFolders[] = {"Shell/AD1", "Shell/AD2", "Old/ADULT", "Old/AD1"};

// Two shells: the newer kind (its program file is large) and the older kind, each with the
// grown-ups' folders a child's folder can be made in.
void MakeShells() {
    const std::string c = lumen::fuzz::DriveCFolder();
    for (const char* folder : kGrownUpFolders)
        fs::create_directories(c + "/" + folder);
    std::ofstream(c + "/Shell/PLAYPEN.EXE").close();
    fs::resize_file(c + "/Shell/PLAYPEN.EXE", 256001);
    std::ofstream(c + "/Old/PLAYPEN.EXE") << "old";
}

// The children's folders the last input made (only ever inside the grown-ups' folders).
void RemoveChildFolders() {
    const std::string c = lumen::fuzz::DriveCFolder();
    for (const char* folder : kGrownUpFolders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(c + "/" + folder, ec))
            fs::remove_all(entry.path(), ec);
    }
}

int16_t Int16At(const uint8_t* data, size_t size, size_t offset) {
    return offset + 2 <= size ? int16_t(data[offset] | (data[offset + 1] << 8)) : 0;
}

// The text of a field: up to its zero byte, its width, or the end of the file.
std::string TextAt(const uint8_t* data, size_t size, size_t offset, size_t width) {
    std::string text;
    for (size_t i = offset; i < size && i < offset + width && data[i] != 0; ++i)
        text += char(data[i]);
    return text;
}

struct User {
    int result = 0;
    std::string name, folder;
};

// GetShellUser into buffers of exactly the given sizes, so that a write past them is caught.
User Ask(size_t nameSize, size_t folderSize) {
    std::unique_ptr<char[]> name(new char[nameSize]), folder(new char[folderSize]);
    std::memset(name.get(), 'x', nameSize);
    std::memset(folder.get(), 'x', folderSize);
    User user;
    user.result = GetShellUser(name.get(), nameSize, folder.get(), folderSize);
    if (!std::memchr(name.get(), 0, nameSize) || !std::memchr(folder.get(), 0, folderSize))
        __builtin_trap();
    user.name = name.get();
    user.folder = folder.get();
    return user;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    static const bool once = [&] {
        environment.Module().SetPlaypen("C:\\PLAYPEN.SWP");
        MakeShells();
        return true;
    }();
    (void)once;
    RemoveChildFolders();
    {
        std::ofstream out(lumen::fuzz::DriveCFolder() + "/PLAYPEN.SWP",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    const User user = Ask(64, MAX_PATH);
    if (user.result == 1) {
        // The shell's folder, a grown-up's folder, then the child's, as the fields say.
        std::string shell = TextAt(data, size, 0, 128);
        if (shell.empty() || shell.back() != '\\') shell += '\\';
        std::string program;
        std::error_code ec;
        const bool newer = lumen::platform::ResolveWindowsPath(shell + "PLAYPEN.EXE", program) &&
                           fs::file_size(program, ec) >= 256001 && !ec;
        const bool numbered = size > 138 && data[138] != 0;
        const int adult = Int16At(data, size, 170) == 0 ? 1 : Int16At(data, size, 170);
        const int child = Int16At(data, size, 2279);
        const std::string folder = shell +
                                   (newer || numbered ? "AD" + std::to_string(adult) : "ADULT") +
                                   (newer ? "\\QJ" : "\\ST") + std::to_string(child);
        if (user.folder != folder || !DirectoryExists(folder.c_str())) __builtin_trap();
        if (user.name != TextAt(data, size, 2247, 16) + " " + TextAt(data, size, 2263, 16))
            __builtin_trap();
    } else if (!user.name.empty() || !user.folder.empty()) {
        __builtin_trap();
    }

    // Small buffers take the start of the same answers.
    for (size_t room : {1, 2, 9}) {
        const User small = Ask(room, room);
        if (small.result != user.result || small.name != user.name.substr(0, room - 1) ||
            small.folder != user.folder.substr(0, room - 1))
            __builtin_trap();
    }

    // The preferences and recordings go to the child's folder, or nowhere.
    char prefs[MAX_PATH];
    const int found = GetPrefsDirectory(prefs, sizeof prefs);
    if (found != user.result || (found && std::string(prefs) != user.folder + "\\"))
        __builtin_trap();
    return 0;
}
