#include "platform/win/fonts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win/atomic_file.h"
#include "platform/win/font_faces.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

// Font files are small; a larger file is not read at all.
constexpr size_t kMaxFileBytes = size_t(8) << 20;

// A face of an added file. Its characters are unpacked the first time a font chooses it: most
// programs draw with a few of the file's faces, and unpacking them all took much of a start.
struct AddedFace {
    RasterFace header;                        // what its header says, no characters
    std::shared_ptr<const RasterFace> ready;  // unpacked
    bool damaged = false;                     // its characters could not be unpacked
};

struct AddedFile {
    int count = 0;
    std::string name;  // as the first caller spelt it, for the reasons on stderr
    std::vector<AddedFace> faces;
    // The file's bytes while a face is still to be unpacked, and the pixels unpacked so far.
    std::string bytes;
    size_t pixels = 0;
};

// Added files by host path, so that two spellings of one file (letter case, "/" for "\") count
// together. Kept under the GDI lock, since drawing looks faces up while it holds it.
std::map<std::string, AddedFile>& Files() {
    static auto* files = new std::map<std::string, AddedFile>;
    return *files;
}

bool HostPath(LPCSTR fileName, std::string& hostPath) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return ResolveWindowsPath(fileName, hostPath);  // sets the last error when it fails
}

const uint8_t* Bytes(const std::string& file) {
    return reinterpret_cast<const uint8_t*>(file.data());
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The face with its characters, unpacked now when it is the first time; null when they are
// damaged, which is said on stderr as the file would have been refused for it.
std::shared_ptr<const RasterFace> Unpacked(AddedFile& file, size_t index) {
    AddedFace& face = file.faces[index];
    if (face.ready || face.damaged) return face.ready;
    RasterFace unpacked = face.header;
    std::string error;
    if (UnpackRasterFace(Bytes(file.bytes), file.bytes.size(), long(index), file.pixels, unpacked,
                         &error)) {
        face.ready = std::make_shared<const RasterFace>(std::move(unpacked));
    } else {
        face.damaged = true;
        std::fprintf(stderr, "AddFontResource: %s: %s\n", file.name.c_str(), error.c_str());
    }
    const bool done = std::all_of(file.faces.begin(), file.faces.end(),
                                  [](const AddedFace& f) { return f.ready || f.damaged; });
    if (done) std::string().swap(file.bytes);
    return face.ready;
}

// The missing faces (in lower case) and the faces used for them that stderr has named since the
// added files last changed.
std::set<std::tuple<std::string, std::string, int, int, bool>>& Substitutes() {
    static auto* said = new std::set<std::tuple<std::string, std::string, int, int, bool>>;
    return *said;
}

// The added files changed: faces are found afresh, and what stands in for a missing one is said
// again.
void FilesChanged() {
    Substitutes().clear();
    ForgetSizedFaces();
}

// Says once for each missing face name and the face used in its place which they are, so that a
// damaged or renamed face of a font file can be told from the text it draws.
void SaySubstitute(std::string_view missing, const RasterFace& used) {
    // A face name comes from a file: only its printable characters are written as they are.
    auto printable = [](std::string_view name) {
        std::string text(name);
        for (char& c : text)
            if (c < 0x20 || c > 0x7E) c = '?';
        return text;
    };
    std::string key(missing);
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!Substitutes().emplace(key, used.name, used.height, used.weight, used.italic).second)
        return;
    std::fprintf(stderr, "lumen: the font face %s is missing; %s of height %d is used instead\n",
                 printable(missing).c_str(), printable(used.name).c_str(), used.height);
}

// The faces of the file a font can choose: those not found damaged.
int WholeFaces(const AddedFile& file) {
    return int(std::count_if(file.faces.begin(), file.faces.end(),
                             [](const AddedFace& f) { return !f.damaged; }));
}

}  // namespace

int FontResourceCount(std::string_view fileName) {
    std::string name(fileName);
    std::string host;
    if (!HostPath(name.c_str(), host)) return 0;
    auto lock = LockGdi();
    auto it = Files().find(host);
    return it == Files().end() ? 0 : it->second.count;
}

std::shared_ptr<const RasterFace> FindAddedFace(std::string_view name, LONG height, LONG weight,
                                                bool italic, bool nearestOfAnyName) {
    const long wanted = height < 0 ? -long(height) : long(height);
    const long wantedWeight = weight ? weight : 400;
    // The whole face nearest to the request among those of its name, or of any name: the height
    // nearest from below, else from above, then the weight, then the italic flag.
    struct Found {
        AddedFile* file = nullptr;
        size_t index = 0;
    };
    auto nearest = [&](bool anyName) {
        Found best;
        std::tuple<bool, long, long, bool> bestScore;
        for (auto& [path, file] : Files())
            for (size_t i = 0; i < file.faces.size(); ++i) {
                const RasterFace& face = file.faces[i].header;
                if (file.faces[i].damaged || (!anyName && !SameName(face.name, name))) continue;
                const long own = height < 0 ? face.height - face.internalLeading : face.height;
                const bool above = own > wanted;
                const auto score =
                    std::make_tuple(height != 0 && above, height == 0 ? 0 : std::labs(own - wanted),
                                    std::labs(face.weight - wantedWeight), face.italic != italic);
                if (!best.file || score < bestScore) {
                    best = Found{&file, i};
                    bestScore = score;
                }
            }
        return best;
    };
    // A face found damaged as it is unpacked counts as never added: the search goes on without it.
    for (;;) {
        Found found = nearest(false);
        const bool substitute = !found.file && nearestOfAnyName;
        if (substitute) found = nearest(true);
        if (!found.file) return nullptr;
        if (auto face = Unpacked(*found.file, found.index)) {
            if (substitute) SaySubstitute(name, *face);
            return face;
        }
    }
}

}  // namespace lumen::platform

int AddFontResource(LPCSTR fileName) {
    using namespace lumen::platform;
    std::string host;
    if (!HostPath(fileName, host)) return 0;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    {
        auto lock = LockGdi();
        auto it = Files().find(host);
        if (it != Files().end()) {
            ++it->second.count;
            return WholeFaces(it->second);
        }
    }
    std::string error;
    std::optional<std::string> bytes;
    std::vector<RasterFace> faces;
    if (size_t(st.st_size) > kMaxFileBytes) {
        error = "larger than a font file can be";
    } else if (!(bytes = ReadWholeFile(host)) || bytes->size() > kMaxFileBytes) {
        error = "cannot be read";
    } else {
        faces = ReadRasterFontHeaders(Bytes(*bytes), bytes->size(), &error);
    }
    if (faces.empty()) {
        std::fprintf(stderr, "AddFontResource: %s: %s\n", fileName, error.c_str());
        SetLastError(ERROR_BAD_FORMAT);
        return 0;
    }
    auto lock = LockGdi();
    AddedFile& file = Files()[host];
    if (file.count++ == 0) {
        file.name = fileName;
        // A damaged face is left out and named; the file's whole faces are added.
        for (RasterFace& face : faces) {
            const bool damaged = !face.damage.empty();
            if (damaged)
                std::fprintf(stderr, "AddFontResource: %s: %s\n", fileName, face.damage.c_str());
            file.faces.push_back(AddedFace{std::move(face), nullptr, damaged});
        }
        file.bytes = std::move(*bytes);
        FilesChanged();
    }
    return WholeFaces(file);
}

BOOL RemoveFontResource(LPCSTR fileName) {
    using namespace lumen::platform;
    std::string host;
    if (!HostPath(fileName, host)) return FALSE;
    auto lock = LockGdi();
    auto it = Files().find(host);
    if (it == Files().end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (--it->second.count == 0) {
        Files().erase(it);
        FilesChanged();
    }
    return TRUE;
}
