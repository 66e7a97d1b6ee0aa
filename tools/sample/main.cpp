// sample_content: makes the sample installation's archives in code.
//   sample_content common ARCHIVE0            archive 0 with the engine's common items
//   sample_content critter ARCHIVE0 SCENE     Critter Kit's archive 0 and scene archive
//   sample_content paltile ARCHIVE0 SCENE     Pal Tiles' archive 0 and scene archive
//   sample_content font FONTFILE              the engine's font file
//   sample_content tales ARCHIVE0 SCENE       Tale Weaver's archive 0 and scene archive
//   sample_content nibble ARCHIVE0 SCENE      Nibble Nook's archive 0 and scene archive
//   sample_content weemid ARCHIVE0 SCENE      Wee Tween and Grand's archive 0 and scene archive
//   sample_content chime ARCHIVE0 SCENE       Chime Verse's archive 0 and scene archive
//   sample_content tally ARCHIVE0 SCENE       Count Mill's archive 0 and scene archive
//   sample_content glyph ARCHIVE0 SCENE       Glyph Mill's archive 0 and scene archive
//   sample_content spoken ARCHIVE             the spoken-text probe's scene archive
//   sample_content lobby ARCHIVE0 SCENE       the lobby's archive 0 and menu archive
//   sample_content menu-item KEY ARCHIVE      the menu's card of the activity KEY (<Key>1.res)
// Spoken sounds come from espeak-ng when it is installed, unless --tones is given.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sample/chime_content.h"
#include "tools/sample/critter_content.h"
#include "tools/sample/glyph_content.h"
#include "tools/sample/lobby_content.h"
#include "tools/sample/nibble_content.h"
#include "tools/sample/paltile_content.h"
#include "tools/sample/sample_font.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/spoken_content.h"
#include "tools/sample/tales_content.h"
#include "tools/sample/tally_content.h"
#include "tools/sample/weemid_content.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: sample_content common ARCHIVE0\n"
                 "       sample_content critter [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content paltile [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content tales [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content nibble [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content weemid [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content chime [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content tally [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content glyph [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content font FONTFILE\n"
                 "       sample_content spoken [--tones] ARCHIVE\n"
                 "       sample_content lobby [--tones] ARCHIVE0 SCENE-ARCHIVE\n"
                 "       sample_content menu-item [--tones] KEY ARCHIVE\n");
    return 2;
}

// The activities whose archives the generator makes whole.
struct Activity {
    const char* name;
    bool (*write)(const std::string& archive0Path, const std::string& scenePath, bool speak,
                  std::string* error);
};

const Activity* FindActivity(const char* name) {
    using namespace lumen::tools::sample;
    static const Activity kActivities[] = {
        {"critter", WriteCritterArchives}, {"paltile", WritePalTileArchives},
        {"tales", WriteTalesArchives},     {"nibble", WriteNibbleArchives},
        {"weemid", WriteWeeMidArchives},   {"chime", WriteChimeArchives},
        {"tally", WriteTallyArchives},     {"glyph", WriteGlyphArchives},
        {"lobby", WriteLobbyArchives},
    };
    for (const Activity& activity : kActivities)
        if (std::strcmp(activity.name, name) == 0) return &activity;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumen::tools::sample;
    std::string error;
    if (argc == 3 && std::strcmp(argv[1], "common") == 0) {
        if (WriteCommonArchive0(argv[2], &error)) return 0;
    } else if (argc == 3 && std::strcmp(argv[1], "font") == 0) {
        if (WriteSampleFontFile(argv[2], &error)) return 0;
    } else if (argc >= 4 && std::strcmp(argv[1], "menu-item") == 0) {
        const bool tones = std::strcmp(argv[2], "--tones") == 0;
        if (argc != (tones ? 5 : 4)) return Usage();
        if (WriteMenuItemArchive(argv[tones ? 3 : 2], argv[tones ? 4 : 3],
                                 !tones && SpeechAvailable(), &error))
            return 0;
    } else if (const Activity* activity = argc >= 4 ? FindActivity(argv[1]) : nullptr) {
        const bool tones = std::strcmp(argv[2], "--tones") == 0;
        if (argc != (tones ? 5 : 4)) return Usage();
        if (activity->write(argv[tones ? 3 : 2], argv[tones ? 4 : 3], !tones && SpeechAvailable(),
                            &error))
            return 0;
    } else if (argc >= 3 && std::strcmp(argv[1], "spoken") == 0) {
        const bool tones = std::strcmp(argv[2], "--tones") == 0;
        if (argc != (tones ? 4 : 3)) return Usage();
        if (WriteSpokenArchive(argv[tones ? 3 : 2], !tones, &error)) return 0;
    } else {
        return Usage();
    }
    std::fprintf(stderr, "sample_content: %s\n", error.c_str());
    return 1;
}
