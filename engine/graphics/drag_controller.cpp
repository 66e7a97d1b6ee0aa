/*
 * Runs a mouse drag of one picture inside up to three zones built from one or two spots: an anim
 * taken out of the anim list, a cached image, or a copy of a static's picture. Each Begin method
 * checks that no drag is under way, records the picture, its rectangle and its start, then hands
 * over to DragLoop. DragLoop captures the mouse, saves the work surface under the picture into
 * m_saved, locks rendering and pumps messages itself. Each mouse move goes to MoveTo, which steps
 * the rectangle inside the zones, restores and re-saves the background and presents the changed
 * area; the button release goes to Drop, which accepts or refuses, and End then clears the state.
 * g_dragKind marks a drag under way and lets Draw paint the picture for the renderer.
 */
#include "engine/graphics/drag_controller.h"

#include <algorithm>

#include "engine/core/engine_api.h"
#include "engine/core/engine_core.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/movie_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/afx/dc.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
#include "platform/win/device_context.h"
#include "platform/win/input.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/palettes.h"

// 0 when no drag is under way; each Begin method refuses to start while it is set, so one drag
// runs at a time.
int g_dragKind = 0;
int g_dragAccepted = 1;
int g_inDragMoveCallback = 0;
RECT g_dragRect{0, 0, 0, 0};

namespace {

// The tolerance that switches the distance test off.
constexpr int kNoTolerance = 32767;

// The rectangle of a spot by id, empty when the engine, its spot list or the spot is missing; an
// empty zone is skipped by Inside and Near.
RECT SpotRect(int32_t id) {
    CSpotList* spots = g_engine ? g_engine->SpotList() : nullptr;
    CSpot* spot = spots ? spots->FindById(id) : nullptr;
    return spot ? spot->Rect() : RECT{0, 0, 0, 0};
}

// PtInRect leaves out the right and bottom edges, so a point lying on them counts as outside.
bool Inside(const RECT& r, POINT p) {
    return !IsRectEmpty(&r) && PtInRect(&r, p);
}

// The second and third of four values in ascending order.
std::pair<LONG, LONG> Middle(LONG a, LONG b, LONG c, LONG d) {
    // Where two ranges do not overlap, the middle two values are the facing edges of the gap;
    // where they overlap, they are the ends of the overlap. Example: 0,10 and 20,30 sort to
    // 0,10,20,30 and give 10 and 20.
    LONG v[4] = {a, b, c, d};
    std::sort(v, v + 4);
    return {v[1], v[2]};
}

POINT TopLeft(const RECT& r) {
    return POINT{r.left, r.top};
}

// The messages that end the program: a drag they arrive in ends without a drop.
bool EndsProgram(const MSG& msg) {
    // WM_QUIT ends the drag whichever window it names; the closing messages count only when
    // addressed to the main frame or the main view, so closing another window is dispatched as
    // usual.
    if (msg.message == WM_QUIT) return true;
    if (msg.message != WM_CLOSE && msg.message != WM_DESTROY && msg.message != WM_ENDSESSION)
        return false;
    CWnd* main = AfxGetMainWnd();
    return (main && msg.hwnd == main->GetSafeHwnd()) || msg.hwnd == CEngineCore::MainViewWindow();
}

}  // namespace

// MoveTo asks this for each corner separately, so a picture may straddle two zones, for instance
// half in a and half in the bridge c.
bool CDragController::Zones::Contains(POINT p) const {
    return Inside(a, p) || Inside(b, p) || Inside(c, p);
}

// Tests the mouse point, not the picture: each non-empty zone grows by tolerance on every side, so
// with tolerance 8 a zone {0,0,100,100} accepts the mouse anywhere in {-8,-8,108,108}.
bool CDragController::Zones::Near(POINT p, int tolerance) const {
    for (RECT r : {a, b, c}) {
        if (IsRectEmpty(&r)) continue;
        InflateRect(&r, tolerance, tolerance);
        if (PtInRect(&r, p)) return true;
    }
    return false;
}

// Zone c is made only when both spots exist and do not intersect; it bridges them, so the picture
// can travel from one to the other through the space between.
CDragController::Zones CDragController::BuildZones(const RECT& a, const RECT& b) {
    Zones z;
    z.a = a;
    z.b = b;
    RECT meet;
    // Example: a {0,0,10,10} and b {20,5,30,15} give 10..20 in x and 5..10 in y, so c is
    // {10,5,20,10}, the strip joining them where their heights meet.
    if (!IsRectEmpty(&a) && !IsRectEmpty(&b) && !IntersectRect(&meet, &a, &b)) {
        // The bridge spans the gap between the two.
        auto [left, right] = Middle(a.left, a.right, b.left, b.right);
        auto [top, bottom] = Middle(a.top, a.bottom, b.top, b.bottom);
        z.c = RECT{left, top, right, bottom};
    }
    // A picture may fill a zone exactly.
    for (RECT* r : {&z.a, &z.b, &z.c}) {
        // MoveTo tests the picture's corners at its right and bottom edges, which PtInRect leaves
        // out; one more pixel lets a picture as wide as its zone fit, e.g. 100 wide at 0 has its
        // corner at x 100, inside once right is 101. An empty b or c stays empty, so Contains and
        // Near keep skipping it.
        if (r != &z.a && IsRectEmpty(r)) continue;
        r->right += 1;
        r->bottom += 1;
    }
    return z;
}

CDragController::~CDragController() {
    m_saved.FreeBits();
}

// Kind 1 asks the anim for its current image each time; kinds 2 and 3 use the picture fixed at the
// start.
CSprite* CDragController::Picture() const {
    return m_anim ? m_anim->GetImage() : m_image;
}

int16_t CDragController::BeginDragAnim(CLumAnim* anim, int32_t zoneId, int32_t secondId,
                                       int tolerance, DragMoveCallback callback) {
    CLumAnimList* anims = g_engine ? g_engine->AnimList() : nullptr;
    CSprite* image = anim ? anim->GetImage() : nullptr;
    // The kind is set only after every check passed, so a refused start leaves no drag under way.
    if (!anims || !image || g_dragKind != 0) return 0;
    g_dragKind = 1;
    m_anim = anim;
    // While out of the list the anim is drawn by the controller alone; the predecessor kept here
    // is where PutAnimBack reinserts it.
    m_predecessor = anims->Unlink(anim);
    const POINT at = anim->GetPosition();
    // The anim's position is its hotspot, the drag rect's corner is the picture's top-left:
    // position (50,40) with hotspot (5,10) gives (45,30).
    const int left = at.x - image->HotspotX(), top = at.y - image->HotspotY();
    m_dragRect = RECT{left, top, left + image->Width(), top + image->Height()};
    m_startX = left;
    m_startY = top;
    return DragLoop(zoneId, secondId, tolerance, callback);
}

int16_t CDragController::BeginImageDrag(int32_t imageId, int x, int y, int32_t zoneId,
                                        int32_t secondId, int tolerance,
                                        DragMoveCallback callback) {
    CImageCache* cache = g_engine ? g_engine->ImageCache() : nullptr;
    // Loads the pixels (load 1); a missing or unloadable image, or a drag already under way, gives
    // null and the call answers 0.
    CSprite* image = cache && g_dragKind == 0 ? cache->Get(imageId, 1) : nullptr;
    if (!image) return 0;
    g_dragKind = 2;
    m_image = image;
    // Cut to 16 bits, the width AddStaticAt takes at the drop.
    m_pictureId = int16_t(imageId);
    m_dragRect = RECT{x, y, x + image->Width(), y + image->Height()};
    m_startX = x;
    m_startY = y;
    return DragLoop(zoneId, secondId, tolerance, callback);
}

int16_t CDragController::BeginStaticDrag(CLumStatic* item, int32_t zoneId, int32_t secondId,
                                         int tolerance, DragMoveCallback callback) {
    CImageCache* cache = g_engine ? g_engine->ImageCache() : nullptr;
    CSprite* own = item ? item->GetImage() : nullptr;
    if (!cache || !own || g_dragKind != 0) return 0;
    // The picture moves as a copy of its own, so that the static can go at once.
    const int16_t copyId = NewBlankImage(own->IsTransparent() ? 1 : 0);
    if (copyId < 0) return 0;
    const int16_t staticPictureId = int16_t(own->ResourceId());
    // The static's picture is stamped at (0,0) of the copy by its 16-bit resource id, the same id
    // the accepted drop makes the new static from.
    StampImageAt(copyId, staticPictureId, 0, 0);
    // The blank image's id is resolved to an absolute one before the lookup; when the copy cannot
    // be had it is freed, so a refused start leaves nothing made.
    CSprite* copy = cache->Get(g_engine->ResolveResourceId(copyId), 1);
    if (!copy) {
        FreeImage(copyId);
        return 0;
    }
    g_dragKind = 3;
    m_image = copy;
    m_pictureId = copyId;
    m_staticPictureId = staticPictureId;
    const POINT at = item->GetPosition();
    // A static's position is used as its top-left directly, unlike an anim's hotspot.
    m_dragRect = RECT{at.x, at.y, at.x + own->Width(), at.y + own->Height()};
    m_startX = at.x;
    m_startY = at.y;
    // The static is deleted only while its slot still holds this item, by its slot plus one; after
    // this, only an accepted drop makes a static again, so a refusal or a closing window leaves it
    // gone.
    if (g_engine->StaticList() && g_engine->StaticList()->GetStatic(item->Slot()) == item)
        DeleteStatic(int16_t(item->Slot() + 1));
    return DragLoop(zoneId, secondId, tolerance, callback);
}

void CDragController::SaveUnder(const RECT& rect) {
    // m_saved is sized to the picture, so rect must be the drag rect or one of the same size; the
    // copy lands at the origin of m_saved.
    m_saved.CopyRect(&g_engine->WorkSurface(), TopLeft(rect), POINT{0, 0},
                     SIZE{rect.right - rect.left, rect.bottom - rect.top});
}

void CDragController::RestoreUnder(const RECT& rect) {
    // Puts the saved background back where the picture stood, wiping the picture from the work
    // surface.
    g_engine->WorkSurface().CopyRect(&m_saved, POINT{0, 0}, TopLeft(rect),
                                     SIZE{rect.right - rect.left, rect.bottom - rect.top});
}

void CDragController::DrawPicture(CDibG* surface, const RECT& clip) {
    CSprite* image = Picture();
    if (!image || !surface) return;
    // Only an anim may carry a colour remap; the pictures of kinds 2 and 3 draw unchanged.
    const BYTE* remap = m_anim ? m_anim->GetColourRemap() : nullptr;
    if (remap)
        surface->DrawImageRemapped(image, TopLeft(m_dragRect), clip, remap, FALSE);
    else
        surface->DrawImageClipped(image, TopLeft(m_dragRect), clip, FALSE);
}

void CDragController::Present(const RECT& rect) {
    // Copies the work surface straight to the main view while rendering is locked; the part of
    // rect off the screen is dropped, and nothing is done when none of it is on the screen.
    RECT screen{0, 0, g_engine->ScreenWidth(), g_engine->ScreenHeight()}, shown;
    if (!IntersectRect(&shown, &rect, &screen)) return;
    HWND view = CEngineCore::MainViewWindow();
    HDC hdc = GetDC(view);
    CDC dc;
    dc.Attach(hdc);
    HPALETTE previous = nullptr;
    // With the scene palette selected and realized the view shows the work surface's colours; the
    // previous palette is selected back before the DC is released.
    if (CPaletteItem* palette = g_engine->ScenePalette()) {
        previous = SelectPalette(hdc, palette->GetPalId()->Handle(), FALSE);
        RealizePalette(hdc);
    }
    // A movie playing over the view keeps its area.
    if (CMovieList* movies = g_engine->MovieList()) movies->ExcludeShowing(hdc);
    g_engine->WorkSurface().BlitRect(&dc, shown, shown, 0);
    if (previous) SelectPalette(hdc, previous, FALSE);
    dc.Detach();
    ReleaseDC(view, hdc);
}

void CDragController::Draw(CDibG* surface, CDirtyRectList* dirty) {
    // Nothing is drawn while no drag runs, while the picture is hidden because the mouse went too
    // far, or where the dirty list does not touch the picture.
    if (!g_dragKind || m_outside || !dirty || !dirty->Intersects(&m_dragRect)) return;
    const RECT clip = dirty->GetIntersection(&m_dragRect);
    // The copy under the picture follows what the renderer just composed there.
    const POINT offset{clip.left - m_dragRect.left, clip.top - m_dragRect.top};
    m_saved.CopyRect(surface, TopLeft(clip), offset,
                     SIZE{clip.right - clip.left, clip.bottom - clip.top});
    // Drawn after the copy, so m_saved holds the scene without the picture.
    DrawPicture(surface, clip);
}

int16_t CDragController::DragLoop(int32_t zoneId, int32_t secondId, int tolerance,
                                  DragMoveCallback callback) {
    HWND view = CEngineCore::MainViewWindow();
    // The capture keeps moves and the release coming to the view even when the mouse leaves it.
    SetCapture(view);
    const POINT click = g_engine->LastClick();
    m_mouseX = click.x;
    m_mouseY = click.y;
    // The grab offset keeps the picture under the mouse where it was clicked: click (60,45) on a
    // rect at (45,30) gives (15,15), and MoveTo aims the top-left at the mouse minus that.
    m_grabX = m_mouseX - m_dragRect.left;
    m_grabY = m_mouseY - m_dragRect.top;
    g_dragRect = m_dragRect;

    const RECT a = SpotRect(zoneId);
    // A second spot whose item number (id % 1000) is 0 means none, and b stays empty.
    const RECT b = secondId % 1000 != 0 ? SpotRect(secondId) : RECT{0, 0, 0, 0};
    const Zones zones = BuildZones(a, b);

    // With the kind cleared Draw paints nothing, so zone a is composed without the picture and the
    // background saved just after is the bare scene.
    const int kind = g_dragKind;
    g_dragKind = 0;
    g_engine->AddDirtyRect(&a);
    g_engine->ComposeScreen();
    g_dragKind = kind;

    CSprite* image = Picture();
    // Picture-sized, with the scene palette or none when no scene palette is set.
    m_saved.Create(image->Width(), image->Height(),
                   g_engine->ScenePalette() ? g_engine->ScenePalette()->GetPalId() : nullptr);
    SaveUnder(m_dragRect);

    // The old lock value is kept for the closing path; from here on the controller draws and
    // presents the picture itself.
    const int lock = g_engine->SetRenderLock(1);
    m_outside = 0;
    // The posted move reaches the loop first and makes MoveTo draw the picture at its start, as
    // nothing has drawn it yet.
    PostMessage(view, WM_MOUSEMOVE, 0, MAKELPARAM(m_mouseX, m_mouseY));

    int16_t result = 0;
    MSG msg;
    for (;;) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        // GetMessage answers 0 for WM_QUIT; that and a closing message of the main windows end the
        // drag at once.
        if (!got || EndsProgram(msg)) {
            // The window is closing: the drag ends without a drop, rendering is unlocked and the
            // request stays for the program's own loop.
            ReleaseCapture();
            g_engine->SetRenderLock(lock);
            g_dragKind = 0;
            // The anim goes back into the list where it was, unmoved; a static's drag leaves the
            // static deleted and End frees the copy.
            PutAnimBack();
            // WM_QUIT is posted again with its exit code and a closing message is re-posted to its
            // window, so the program's own loop still sees it after this loop returns.
            if (!got || msg.message == WM_QUIT)
                PostQuitMessage(int(msg.wParam));
            else
                PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            result = 0;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            const POINT mouse{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            MoveTo(mouse, zones, tolerance, callback);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            ReleaseCapture();
            // Drops at the last point MoveTo recorded, not the release message's point.
            result = Drop(POINT{m_mouseX, m_mouseY}, zones);
            // Drop has unlocked rendering, so this update draws the scene as the drop left it.
            g_engine->AddDirtyRect(&m_dragRect);
            g_engine->UpdateScreen();
            break;
        }
        // Further clicks during the drag are swallowed; other messages go through the
        // application's pre-translation and normal dispatch, so the rest of the program keeps
        // working.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) continue;
        CWinApp* app = AfxGetApp();
        if (app && app->PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    End();
    return result;
}

void CDragController::MoveTo(POINT mouse, const Zones& zones, int tolerance,
                             DragMoveCallback callback) {
    // Old is needed to restore the background and, joined with the new rect, for the area to
    // present.
    const RECT old = m_dragRect;
    RECT moved = m_dragRect;
    // Each of the four corners must lie in some zone, not necessarily the same one.
    auto fits = [&](const RECT& r) {
        return zones.Contains(POINT{r.left, r.top}) && zones.Contains(POINT{r.right, r.top}) &&
               zones.Contains(POINT{r.left, r.bottom}) && zones.Contains(POINT{r.right, r.bottom});
    };
    const POINT target{mouse.x - m_grabX, mouse.y - m_grabY};
    // Moves one pixel at a time and stops at the first step that would leave the zones, so the
    // picture slides up to an edge instead of jumping. Example: left 10, target 14, left 12 the
    // last fit: it stops at 12. x moves fully before y, so a blocked x still lets y follow.
    while (moved.left != target.x) {
        RECT trial = moved;
        OffsetRect(&trial, target.x > moved.left ? 1 : -1, 0);
        if (!fits(trial)) break;
        moved = trial;
    }
    while (moved.top != target.y) {
        RECT trial = moved;
        OffsetRect(&trial, 0, target.y > moved.top ? 1 : -1);
        if (!fits(trial)) break;
        moved = trial;
    }
    m_dragRect = moved;
    g_dragRect = moved;
    m_mouseX = mouse.x;
    m_mouseY = mouse.y;

    // The picture hides when the mouse is farther than tolerance from every zone; kNoTolerance
    // switches this off. The rect keeps following meanwhile, but nothing is drawn.
    if (tolerance != kNoTolerance && !zones.Near(mouse, tolerance)) {
        if (!m_outside) {
            m_outside = 1;
            // Done once per exit, on the first move too far: the picture is wiped from the work
            // surface and the bare background shown.
            RestoreUnder(old);
            Present(old);
        }
        return;
    }
    if (m_outside) {
        m_outside = 0;
        // While hidden, the work surface held no picture, so the background at old is saved fresh;
        // the RestoreUnder just after then changes nothing there instead of pasting the copy from
        // where the picture vanished.
        SaveUnder(old);
    }
    RestoreUnder(old);
    SaveUnder(m_dragRect);
    if (callback) {
        const POINT origin = g_engine->SceneOrigin();
        // Set for the callback's duration so other engine code can tell it runs inside it; the
        // callback gets the mouse relative to the scene origin, cut to 16 bits.
        g_inDragMoveCallback = 1;
        const int16_t changed = callback(int16_t(mouse.x - origin.x), int16_t(mouse.y - origin.y));
        g_inDragMoveCallback = 0;
        // On a change the anims run to their end, and pending dirty areas are rendered with the
        // lock lifted for that one update, then the old lock value is set again.
        if (changed) {
            if (CLumAnimList* anims = g_engine->AnimList()) anims->RunToEnd();
            if (!g_engine->DirtyList()->IsEmpty()) {
                const int lock = g_engine->SetRenderLock(0);
                UpdateScreenWith(0);
                g_engine->SetRenderLock(lock);
            }
        }
    }
    // The whole screen serves as clip since the drag rect decides where the picture lands; the
    // union of old and new is then presented, so one blit both erases and shows.
    const RECT all{0, 0, g_engine->ScreenWidth(), g_engine->ScreenHeight()};
    DrawPicture(&g_engine->WorkSurface(), all);
    RECT both;
    UnionRect(&both, &old, &m_dragRect);
    Present(both);
}

void CDragController::PutAnimBack() {
    CLumAnimList* anims = g_engine ? g_engine->AnimList() : nullptr;
    if (!m_anim || !anims) return;
    anims->InsertAfter(m_anim, m_predecessor);
}

int16_t CDragController::Drop(POINT mouse, const Zones& zones) {
    // Rendering is unlocked and the kind cleared before the outcome is decided.
    g_engine->SetRenderLock(0);
    const int kind = g_dragKind;
    g_dragKind = 0;
    const POINT start{m_startX, m_startY};
    RECT joined;
    // The union equals zone a exactly when the picture lies inside a, e.g. a {0,0,101,101} with a
    // rect {20,20,60,60}.
    UnionRect(&joined, &zones.a, &m_dragRect);
    const bool hasB = !IsRectEmpty(&zones.b);
    // With a single zone and the mouse never too far, this check is skipped, as MoveTo kept the
    // picture inside a.
    if (hasB || m_outside) {
        const bool outsideA = !EqualRect(&joined, &zones.a);
        // Refused when the picture ends outside a, or when it started in b and the mouse was too
        // far at release; kinds 2 and 3 make no static, kind 1's anim is deleted.
        if (outsideA || (Inside(zones.b, start) && m_outside)) {
            if (kind == 1) DiscardAnim();  // rejected: the anim is deleted
            g_dragAccepted = 0;
            return 0;
        }
    }
    // A picture taken from inside a is also refused when released with the mouse too far and off
    // a.
    if (Inside(zones.a, start) && !Inside(zones.a, mouse) && m_outside) {
        // The anim loses its picture and stays out of the list: it is no longer drawn, stepped
        // or hit, so it is deleted rather than leaked.
        if (kind == 1) DiscardAnim();
        g_dragAccepted = 0;
        return 0;
    }
    const POINT origin = g_engine->SceneOrigin();
    // The static's place is the picture's top-left relative to the scene origin, cut to 16 bits.
    const int16_t x = int16_t(m_dragRect.left - origin.x), y = int16_t(m_dragRect.top - origin.y);
    int16_t result = 0;
    if (kind == 2) result = AddStaticAt(m_pictureId, x, y, 1);
    // A static's drag makes the new static from its own picture id, not the copy, which End frees.
    if (kind == 3) result = AddStaticAt(m_staticPictureId, x, y, 1);
    if (kind == 1 && m_anim) {
        // The grab point is where the click was at the start; an anim clicked inside a stays an
        // anim, one clicked outside a becomes a static of its image at the drop place.
        const POINT grab{m_startX + m_grabX, m_startY + m_grabY};
        CSprite* image = m_anim->GetImage();
        if (Inside(zones.a, grab) && image) {
            m_anim->SetPosition(
                POINT{m_dragRect.left + image->HotspotX(), m_dragRect.top + image->HotspotY()});
            PutAnimBack();
            // Marks the picture's new area dirty so it is drawn there.
            m_anim->Invalidate();
        } else {
            // For kind 1 the result stays 0 even when a static is made here.
            AddStaticAt(int16_t(m_anim->GetImageId()), x, y, 1);
            DiscardAnim();
        }
    }
    g_dragAccepted = 1;
    return result;
}

void CDragController::DiscardAnim() {
    // The list's Discard deletes the anim; m_anim is cleared so End and PutAnimBack do not use it
    // again.
    if (CLumAnimList* anims = g_engine ? g_engine->AnimList() : nullptr) anims->Discard(m_anim);
    m_anim = nullptr;
}

void CDragController::End() {
    m_saved.FreeBits();
    // A static's drag moved a copy of its picture, made for the drag alone.
    if (m_staticPictureId) FreeImage(m_pictureId);
    // With both ids cleared no copy is left to free, so a later End cannot free it twice;
    // g_dragKind is left to Drop and the closing path.
    m_staticPictureId = 0;
    m_image = nullptr;
    m_anim = nullptr;
    m_predecessor = nullptr;
    m_dragRect = RECT{0, 0, 0, 0};
    m_grabX = m_grabY = m_mouseX = m_mouseY = 0;
    m_outside = 0;
    m_pictureId = 0;
}
