// resbuild: makes a resource archive from a manifest, or lists an archive's directory.
//   resbuild build MANIFEST ARCHIVE
//   resbuild list ARCHIVE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/archive/archive_listing.h"
#include "tools/archive/manifest.h"

namespace {

// Returns 2 so a malformed command line can be told apart from a build or list that ran and
// failed, which returns 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: resbuild build MANIFEST ARCHIVE\n"
                 "       resbuild list ARCHIVE\n"
                 "A manifest has one item a line: TAG ID FLAGS SOURCE-FILE ('#' starts a comment "
                 "line).\n");
    return 2;
}

// Errors are gathered while the archive is built and only printed afterwards, each on its own line
// with the tool's prefix.
int Build(const char* manifest, const char* archive) {
    std::vector<std::string> errors;
    if (lumen::tools::BuildArchiveFromManifest(manifest, archive, &errors)) return 0;
    for (const std::string& e : errors)
        std::fprintf(stderr, "resbuild: %s\n", e.c_str());
    return 1;
}

// Reads the whole archive into memory and hands the bytes to ListArchive, which either parses them
// or explains why not.
int List(const char* archive) {
    std::ifstream in(archive, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "resbuild: cannot read %s\n", archive);
        return 1;
    }
    // istreambuf_iterator takes the raw bytes as they are, whitespace included, which formatted
    // stream reading would skip.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    std::string why;
    auto entries = lumen::tools::ListArchive(bytes, &why);
    if (!entries) {
        std::fprintf(stderr, "resbuild: %s: %s\n", archive, why.c_str());
        return 1;
    }
    std::fputs(lumen::tools::FormatListing(*entries).c_str(), stdout);
    return 0;
}

}  // namespace

// Argument counts must match exactly, so an extra or missing argument falls through to the usage
// text.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return Build(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
    return Usage();
}
