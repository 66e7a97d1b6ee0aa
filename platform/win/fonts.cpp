#include "platform/win/fonts.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win/font_faces.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/last_error.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

// Font files are small; a larger file is not read at all.
constexpr size_t kMaxFileBytes = size_t(8) << 20;

struct AddedFile {
    int count = 0;
    std::vector<std::shared_ptr<const RasterFace>> faces;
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

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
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
                                                bool italic) {
    const long wanted = height < 0 ? -long(height) : long(height);
    const long wantedWeight = weight ? weight : 400;
    std::shared_ptr<const RasterFace> best;
    std::tuple<bool, long, long, bool> bestScore;
    for (const auto& [path, file] : Files())
        for (const auto& face : file.faces) {
            if (!SameName(face->name, name)) continue;
            const long own = height < 0 ? face->height - face->internalLeading : face->height;
            const bool above = own > wanted;
            const auto score =
                std::make_tuple(height != 0 && above, height == 0 ? 0 : std::labs(own - wanted),
                                std::labs(face->weight - wantedWeight), face->italic != italic);
            if (!best || score < bestScore) {
                best = face;
                bestScore = score;
            }
        }
    return best;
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
            return int(it->second.faces.size());
        }
    }
    std::string error;
    std::vector<RasterFace> faces;
    if (size_t(st.st_size) > kMaxFileBytes) {
        error = "larger than a font file can be";
    } else {
        std::ifstream in(host, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            error = "cannot be read";
        else
            faces = ReadRasterFontFile(bytes.data(), bytes.size(), &error);
    }
    if (faces.empty()) {
        std::fprintf(stderr, "AddFontResource: %s: %s\n", fileName, error.c_str());
        SetLastError(ERROR_BAD_FORMAT);
        return 0;
    }
    auto lock = LockGdi();
    AddedFile& file = Files()[host];
    if (file.count++ == 0) {
        for (RasterFace& face : faces)
            file.faces.push_back(std::make_shared<const RasterFace>(std::move(face)));
        ForgetSizedFaces();
    }
    return int(file.faces.size());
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
        ForgetSizedFaces();
    }
    return TRUE;
}
