/*
 * Builds the shell's resources in code and registers them under the ids from shell_resources.h:
 * the title string, a File, View and Help menu, four accelerators, the icon, a 32-pixel frame tile
 * in three palette colours, and the About dialog template.
 */
#include "shell/shell_resources.h"

#include "platform/afx/framework_ids.h"
#include "platform/win/accelerators.h"
#include "platform/win/bitmap_resources.h"
#include "platform/win/dialog_templates.h"
#include "platform/win/icons.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/string_table.h"

namespace {

constexpr int kFrameTileSize = 32;

std::vector<BYTE> FrameTilePixels() {
    // Teal and navy quarters, with a silver line along the top and the left edge, so that tiled
    // side by side they make a grid of 32-pixel cells.
    std::vector<BYTE> pixels(kFrameTileSize * kFrameTileSize);
    // Each pixel is a palette index: 2 on row 0 or column 0; otherwise 0 when x and y are on the
    // same side of 16 and 1 when not. So (5, 20) gets 1 and (20, 20) gets 0.
    for (int y = 0; y < kFrameTileSize; ++y)
        for (int x = 0; x < kFrameTileSize; ++x)
            pixels[size_t(y * kFrameTileSize + x)] =
                (x == 0 || y == 0) ? 2 : ((x < 16) == (y < 16) ? 0 : 1);
    return pixels;
}

std::vector<PALETTEENTRY> FrameTileColors() {
    // Each entry is red, green, blue, flags, in the order of the pixel indices 0, 1 and 2.
    return {{0, 128, 128, 0}, {0, 0, 128, 0}, {192, 192, 192, 0}};
}

}  // namespace

void RegisterShellResources(const char* productTitle) {
    using namespace lumen::platform;
    RegisterStringTable({{AFX_IDS_APP_TITLE, productTitle}});
    // Each lambda returns a MenuTemplateItem by value; popup moves its child list into the item.
    auto command = [](const char* text, UINT id) {
        MenuTemplateItem item;
        item.text = text;
        item.id = id;
        return item;
    };
    auto popup = [](const char* text, std::vector<MenuTemplateItem> items) {
        MenuTemplateItem item;
        item.text = text;
        item.flags = MF_POPUP;
        item.popup = std::move(items);
        return item;
    };
    RegisterMenu(IDR_MAINFRAME,
                 {
                     popup("&File", {command("E&xit", ID_APP_EXIT)}),
                     popup("&View", {command("&Lumen", ID_VIEW_LUMEN), command("F&1", ID_VIEW_F1),
                                     command("F&2", ID_VIEW_F2)}),
                     popup("&Help", {command("&About Lmf...", ID_APP_ABOUT)}),
                 });
    // Ctrl+X, with or without Shift, exits; both Ctrl+D forms send ID_DEBUG_NOTHING, which the
    // frame's OnCommand consumes.
    RegisterAcceleratorTable(IDR_MAINFRAME,
                             {
                                 {FVIRTKEY | FCONTROL, 'D', ID_DEBUG_NOTHING},
                                 {FVIRTKEY | FCONTROL | FSHIFT, 'D', ID_DEBUG_NOTHING},
                                 {FVIRTKEY | FCONTROL, 'X', ID_APP_EXIT},
                                 {FVIRTKEY | FCONTROL | FSHIFT, 'X', ID_APP_EXIT},
                             });
    RegisterIcon(IDR_MAINFRAME);
    RegisterBitmap(IDB_FRAME_TILE, kFrameTileSize, kFrameTileSize, FrameTilePixels(),
                   FrameTileColors());

    DialogTemplate about;
    about.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    about.cx = 217;
    about.cy = 55;
    about.caption = "About Lmf";
    about.fontFace = "MS Sans Serif";
    about.pointSize = 8;
    // Positions and sizes are in dialog units; the first static's text names icon 130, the
    // IDR_MAINFRAME icon registered above.
    about.items = {
        {"STATIC", "130", -1, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0},
        {"STATIC", "Lmf Version 0.0a", -1, 40, 10, 119, 8,
         WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0},
        {"STATIC", "Lumen Framework", -1, 40, 25, 119, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
        {"BUTTON", "OK", IDOK, 176, 6, 32, 14,
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0},
    };
    RegisterDialogTemplate(IDD_ABOUTBOX, about);
}
