/*
 * Keeps a mutex-guarded map of dialog templates by resource id and converts dialog units to pixels
 * for them. The map is heap-allocated and never freed, so registration works during static
 * initialisation and stays usable at exit; lookups return a copy. Base units come from the
 * template's font height, and each rectangle edge is scaled and rounded on its own.
 */
#include "platform/win/dialog_templates.h"

#include <map>
#include <mutex>

#include "platform/win/text_drawing.h"

namespace lumen::platform {
namespace {

struct Templates {
    std::mutex mutex;
    std::map<UINT, DialogTemplate> dialogs;
};

Templates& TheTemplates() {
    static Templates* t = new Templates;
    return *t;
}

// units * base / per, rounded half away from zero.
LONG Scale(int units, LONG base, LONG per) {
    // Widened to 64 bits so the product cannot overflow; negative values round symmetrically, e.g.
    // Scale(-3, 7, 4): -21 gives -((21 + 2) / 4) = -5.
    long long product = (long long)units * base;
    long long half = per / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / per : -((-product + half) / per));
}

}  // namespace

void RegisterDialogTemplate(UINT id, DialogTemplate dialog) {
    Templates& t = TheTemplates();
    std::lock_guard lock(t.mutex);
    t.dialogs[id] = std::move(dialog);
}

std::optional<DialogTemplate> FindDialogTemplate(UINT id) {
    Templates& t = TheTemplates();
    std::lock_guard lock(t.mutex);
    auto it = t.dialogs.find(id);
    if (it == t.dialogs.end()) return std::nullopt;
    return it->second;
}

LONG DialogFontHeight(const DialogTemplate& dialog) {
    if (dialog.pointSize == 0) return 16;
    // Rounds point size times 96/72 to the nearest pixel: 8 points gives (768 + 36) / 72 = 11,
    // returned as -11.
    return -((LONG(dialog.pointSize) * 96 + 36) / 72);
}

SIZE DialogBaseUnits(const DialogTemplate& dialog) {
    return FontBaseUnits(DialogFontHeight(dialog), dialog.pointSize ? FW_NORMAL : FW_BOLD);
}

RECT DialogUnitsToPixels(const DialogTemplate& dialog, int x, int y, int cx, int cy) {
    SIZE base = DialogBaseUnits(dialog);
    return RECT{Scale(x, base.cx, 4), Scale(y, base.cy, 8), Scale(x + cx, base.cx, 4),
                Scale(y + cy, base.cy, 8)};
}

}  // namespace lumen::platform
