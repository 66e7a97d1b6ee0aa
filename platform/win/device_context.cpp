#include "platform/win/device_context.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/backend/host_settings.h"
#include "platform/backend/screen.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace lumen::platform {
namespace {

struct DeviceContext {
    HWND window = nullptr;
    bool wholeWindow = false;  // GetWindowDC: the window's frame too
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
};

struct Brush {
    COLORREF color = 0;
    bool hollow = false;
};
struct Pen {
    COLORREF color = 0;
    bool hollow = false;
};

struct Objects {
    std::mutex mutex;
    std::map<uintptr_t, DeviceContext> dcs;
    std::map<uintptr_t, Brush> brushes;
    std::map<uintptr_t, Pen> pens;
    uintptr_t next = 0x10000;
    std::map<int, uintptr_t> stock;
};

Objects& TheObjects() {
    static Objects* objects = new Objects;
    return *objects;
}

// GDI handles are numbers from one sequence, so no two objects of any kind share a handle.
uintptr_t NewHandle(Objects& o) {
    return o.next += 4;
}

// a minus b, as up to four rectangles.
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    RECT common;
    if (!IntersectRect(&common, &a, &b)) {
        out.push_back(a);
        return;
    }
    if (a.top < common.top) out.push_back(RECT{a.left, a.top, a.right, common.top});
    if (common.bottom < a.bottom) out.push_back(RECT{a.left, common.bottom, a.right, a.bottom});
    if (a.left < common.left) out.push_back(RECT{a.left, common.top, common.left, common.bottom});
    if (common.right < a.right)
        out.push_back(RECT{common.right, common.top, a.right, common.bottom});
}

void SubtractFromAll(std::vector<RECT>& area, const RECT& cover) {
    std::vector<RECT> next;
    for (const RECT& r : area)
        Subtract(r, cover, next);
    area.swap(next);
}

RECT ScreenClientRect(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

// The parts of a window's area (client, or whole window) not covered by its visible children,
// by siblings above it, by its ancestors' edges or by this program's windows above its own.
std::vector<RECT> VisibleArea(HWND hwnd, bool wholeWindow) {
    RECT area;
    if (wholeWindow)
        GetWindowRect(hwnd, &area);
    else
        area = ScreenClientRect(hwnd);
    std::vector<RECT> visible{area};
    if (!wholeWindow)
        if (Window* w = FindOwnWindow(hwnd))
            for (HWND child : w->children)
                if (IsWindowVisible(child)) {
                    RECT r;
                    GetWindowRect(child, &r);
                    SubtractFromAll(visible, r);
                }
    HWND current = hwnd;
    for (;;) {
        Window* w = FindOwnWindow(current);
        if (!w) break;
        bool child = (w->style & WS_CHILD) && w->parent;
        std::vector<HWND> siblings =
            child ? FindOwnWindow(w->parent)->children : OwnTopLevelWindows();
        for (HWND s : siblings) {
            if (s == current) break;  // siblings after this one are below it
            if (!IsWindowVisible(s)) continue;
            RECT r;
            GetWindowRect(s, &r);
            SubtractFromAll(visible, r);
        }
        if (!child) break;
        RECT parentClient = ScreenClientRect(w->parent);
        std::vector<RECT> clipped;
        for (const RECT& r : visible) {
            RECT c;
            if (IntersectRect(&c, &r, &parentClient)) clipped.push_back(c);
        }
        visible.swap(clipped);
        current = w->parent;
    }
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    RECT whole{0, 0, screen.Width(), screen.Height()};
    std::vector<RECT> onScreen;
    for (const RECT& r : visible) {
        RECT c;
        if (IntersectRect(&c, &r, &whole)) onScreen.push_back(c);
    }
    return onScreen;
}

HDC MakeDc(HWND hwnd, bool wholeWindow) {
    Objects& o = TheObjects();
    std::lock_guard lock(o.mutex);
    uintptr_t h = NewHandle(o);
    o.dcs[h] = DeviceContext{hwnd, wholeWindow, nullptr, nullptr};
    return reinterpret_cast<HDC>(h);
}

void Fill(const DeviceContextInfo& info, RECT rect, COLORREF color) {
    OffsetRect(&rect, info.origin.x, info.origin.y);
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    uint32_t value = ScreenValueForColor(color);
    std::lock_guard lock(screen.Mutex());
    for (const RECT& v : info.visible) {
        RECT r;
        if (!IntersectRect(&r, &rect, &v)) continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
            if (screen.IsPaletteDevice())
                std::fill_n(screen.Indices() + size_t(y) * screen.Pitch() + r.left,
                            r.right - r.left, static_cast<uint8_t>(value));
            else
                std::fill_n(screen.Colors() + size_t(y) * screen.Pitch() + r.left, r.right - r.left,
                            value);
        }
    }
    screen.MarkChanged();
}

}  // namespace

bool DescribeDeviceContext(HDC dc, DeviceContextInfo& info) {
    DeviceContext d;
    {
        Objects& o = TheObjects();
        std::lock_guard lock(o.mutex);
        auto it = o.dcs.find(reinterpret_cast<uintptr_t>(dc));
        if (it == o.dcs.end()) return false;
        d = it->second;
    }
    info.window = d.window;
    if (!d.window) {
        lumen::backend::Screen& screen = lumen::backend::TheScreen();
        info.origin = POINT{0, 0};
        info.visible = {RECT{0, 0, screen.Width(), screen.Height()}};
        return true;
    }
    if (!FindOwnWindow(d.window)) return false;
    RECT r;
    if (d.wholeWindow)
        GetWindowRect(d.window, &r);
    else
        r = ScreenClientRect(d.window);
    info.origin = POINT{r.left, r.top};
    info.visible =
        IsWindowVisible(d.window) ? VisibleArea(d.window, d.wholeWindow) : std::vector<RECT>{};
    return true;
}

uint32_t ScreenValueForColor(COLORREF color) {
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (!screen.IsPaletteDevice()) return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    // The nearest entry of the system palette; the first of equals wins.
    const auto& palette = screen.Palette();
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return static_cast<uint32_t>(best);
}

LRESULT EraseWithClassBrush(HWND hwnd, HDC dc) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !w->windowClass->background || !dc) return 0;
    HBRUSH brush = w->windowClass->background;
    // A class brush may be a system colour index plus one, as the platform allows.
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value > 0 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value - 1));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

}  // namespace lumen::platform

using namespace lumen::platform;

HDC GetDC(HWND hwnd) {
    if (hwnd && !FindOwnWindow(hwnd)) return nullptr;
    return MakeDc(hwnd, false);
}

HDC GetWindowDC(HWND hwnd) {
    if (hwnd && !FindOwnWindow(hwnd)) return nullptr;
    return MakeDc(hwnd, hwnd != nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    Objects& o = TheObjects();
    std::lock_guard lock(o.mutex);
    return o.dcs.erase(reinterpret_cast<uintptr_t>(dc)) ? 1 : 0;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = FindOwnWindow(hwnd);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = w->update;
    bool erase = w->erase;
    // The update area is validated when painting begins, as the platform does.
    SetRectEmpty(&w->update);
    w->erase = false;
    w->internalPaint = false;
    HDC dc = MakeDc(hwnd, false);
    paint->hdc = dc;
    paint->fErase = TRUE;
    if (erase)
        paint->fErase =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint) ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    (void)dc;
    lumen::backend::Screen& screen = lumen::backend::TheScreen();
    bool palette = screen.IsPaletteDevice();
    switch (index) {
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZRES:
            return screen.Width();
        case VERTRES:
            return screen.Height();
        case HORZSIZE:
            return screen.Width() * 254 / 960;
        case VERTSIZE:
            return screen.Height() * 254 / 960;
        case BITSPIXEL:
            return screen.BitsPerPixel();
        case PLANES:
            return lumen::platform::Settings().screenPlanes;
        case NUMCOLORS:
            return palette ? (screen.BitsPerPixel() >= 8 ? 20 : 16) : -1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB | (palette && screen.BitsPerPixel() >= 8 ? RC_PALETTE : 0);
        case SIZEPALETTE:
            return palette && screen.BitsPerPixel() >= 8 ? 256 : 0;
        case NUMRESERVED:
            return palette && screen.BitsPerPixel() >= 8 ? 20 : 0;
        case COLORRES:
            return 18;
        default:
            return 0;
    }
}

HGDIOBJ GetStockObject(int index) {
    Objects& o = TheObjects();
    {
        std::lock_guard lock(o.mutex);
        auto it = o.stock.find(index);
        if (it != o.stock.end()) return reinterpret_cast<HGDIOBJ>(it->second);
    }
    HGDIOBJ made = nullptr;
    switch (index) {
        case WHITE_BRUSH:
            made = CreateSolidBrush(RGB(255, 255, 255));
            break;
        case LTGRAY_BRUSH:
            made = CreateSolidBrush(RGB(192, 192, 192));
            break;
        case GRAY_BRUSH:
            made = CreateSolidBrush(RGB(128, 128, 128));
            break;
        case DKGRAY_BRUSH:
            made = CreateSolidBrush(RGB(64, 64, 64));
            break;
        case BLACK_BRUSH:
            made = CreateSolidBrush(RGB(0, 0, 0));
            break;
        case NULL_BRUSH: {
            made = CreateSolidBrush(0);
            std::lock_guard lock(o.mutex);
            o.brushes[reinterpret_cast<uintptr_t>(made)].hollow = true;
            break;
        }
        case WHITE_PEN:
            made = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
            break;
        case BLACK_PEN:
            made = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
            break;
        case NULL_PEN:
            made = CreatePen(PS_NULL, 1, 0);
            break;
        default:
            return nullptr;
    }
    std::lock_guard lock(o.mutex);
    o.stock[index] = reinterpret_cast<uintptr_t>(made);
    return made;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Objects& o = TheObjects();
    std::lock_guard lock(o.mutex);
    uintptr_t h = NewHandle(o);
    o.brushes[h] = Brush{color, false};
    return reinterpret_cast<HBRUSH>(h);
}

HPEN CreatePen(int style, int, COLORREF color) {
    Objects& o = TheObjects();
    std::lock_guard lock(o.mutex);
    uintptr_t h = NewHandle(o);
    o.pens[h] = Pen{color, style == PS_NULL};
    return reinterpret_cast<HPEN>(h);
}

HBRUSH GetSysColorBrush(int index) {
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto it = brushes->find(index);
    if (it != brushes->end()) return it->second;
    HBRUSH b = CreateSolidBrush(GetSysColor(index));
    (*brushes)[index] = b;
    return b;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Objects& o = TheObjects();
    std::lock_guard lock(o.mutex);
    auto it = o.dcs.find(reinterpret_cast<uintptr_t>(dc));
    if (it == o.dcs.end()) return nullptr;
    uintptr_t h = reinterpret_cast<uintptr_t>(object);
    if (o.brushes.count(h)) {
        HBRUSH old = it->second.brush;
        it->second.brush = reinterpret_cast<HBRUSH>(h);
        return old;
    }
    if (o.pens.count(h)) {
        HPEN old = it->second.pen;
        it->second.pen = reinterpret_cast<HPEN>(h);
        return old;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    Objects& o = TheObjects();
    std::lock_guard lock(o.mutex);
    uintptr_t h = reinterpret_cast<uintptr_t>(object);
    for (const auto& [index, stock] : o.stock)
        if (stock == h) return TRUE;  // stock objects stay
    return (o.brushes.erase(h) + o.pens.erase(h)) ? TRUE : FALSE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    Brush b;
    {
        Objects& o = TheObjects();
        std::lock_guard lock(o.mutex);
        auto it = o.brushes.find(reinterpret_cast<uintptr_t>(brush));
        if (it == o.brushes.end()) return 0;
        b = it->second;
    }
    DeviceContextInfo info;
    if (!DescribeDeviceContext(dc, info)) return 0;
    if (!b.hollow) Fill(info, *rect, b.color);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Brush b{0, true};
    Pen p{0, true};
    {
        Objects& o = TheObjects();
        std::lock_guard lock(o.mutex);
        auto it = o.dcs.find(reinterpret_cast<uintptr_t>(dc));
        if (it == o.dcs.end()) return FALSE;
        // A DC starts with the white brush and the black pen.
        auto bi = o.brushes.find(reinterpret_cast<uintptr_t>(it->second.brush));
        b = bi != o.brushes.end() ? bi->second : Brush{RGB(255, 255, 255), false};
        auto pi = o.pens.find(reinterpret_cast<uintptr_t>(it->second.pen));
        p = pi != o.pens.end() ? pi->second : Pen{RGB(0, 0, 0), false};
    }
    DeviceContextInfo info;
    if (!DescribeDeviceContext(dc, info)) return FALSE;
    // With a null pen the interior reaches one pixel less to the right and bottom.
    RECT inside{left, top, right, bottom};
    if (p.hollow) {
        inside.right -= 1;
        inside.bottom -= 1;
    } else {
        Fill(info, RECT{left, top, right, top + 1}, p.color);
        Fill(info, RECT{left, bottom - 1, right, bottom}, p.color);
        Fill(info, RECT{left, top, left + 1, bottom}, p.color);
        Fill(info, RECT{right - 1, top, right, bottom}, p.color);
        InflateRect(&inside, -1, -1);
    }
    if (!b.hollow) Fill(info, inside, b.color);
    return TRUE;
}
