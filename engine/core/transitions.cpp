// Screen transitions: the new picture in the work surface comes onto the window progressively
// (slides, wipes, pushes, a box opening or closing, a random-pixel dissolve), and every one ends
// with a blit of the whole work surface, so the screen is exact whatever the timing did.
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "platform/afx/dc.h"
#include "platform/win/blits.h"
#include "platform/win/device_context.h"
#include "platform/win/timing.h"

namespace {

constexpr DWORD kStripMs = 12;  // wipes and pushes
constexpr DWORD kRingMs = 20;   // boxes
// Item memory freed before a new screen copy is made.
constexpr size_t kScreenCopyRoom = 500000;

// Sleeps until the clock reaches due; true when there was time left to wait.
bool SleepUntil(DWORD due) {
    bool waited = false;
    for (int32_t left; (left = int32_t(due - timeGetTime())) > 0; waited = true)
        Sleep(DWORD(left));
    return waited;
}

// The pace of the strips: each comes at its time; one that finds itself behind schedule (it did
// not have to wait) widens the ones after it by 2 pixels, so a slow display still ends on time.
class Pacer {
public:
    explicit Pacer(DWORD interval) : m_due(timeGetTime()), m_interval(interval) {}
    // Waits until the next strip is due; true when it is behind schedule, so that the strips
    // after it grow. The first strip never is.
    bool Next() {
        const bool waited = SleepUntil(m_due);
        m_due += m_interval;
        const bool grow = !waited && !m_first;
        m_first = false;
        return grow;
    }

private:
    DWORD m_due;
    DWORD m_interval;
    bool m_first = true;
};

RECT Rect(int l, int t, int r, int b) {
    return RECT{l, t, r, b};
}

// The ring of strips around a box, dx wide at the sides and dy high above and below: top, left,
// right and bottom, in the order they are drawn.
std::array<RECT, 4> RingAround(const RECT& box, int dx, int dy) {
    return {Rect(box.left - dx, box.top - dy, box.right + dx, box.top),
            Rect(box.left - dx, box.top, box.left, box.bottom),
            Rect(box.right, box.top, box.right + dx, box.bottom),
            Rect(box.left - dx, box.bottom, box.right + dx, box.bottom + dy)};
}

}  // namespace

int CEngineCore::PlayTransition(CDC* dc, CDibG* sizeSurface, int code) {
    if (!dc || !sizeSurface) return 0;
    if (code == 5) return 1;
    const int W = sizeSurface->GetWidth() - 2, H = sizeSurface->GetHeight() - 2;
    if (W <= 0 || H <= 0) return 0;
    CDibG& work = m_workSurface;
    HDC hdc = dc->GetSafeHdc();
    auto blit = [&](const RECT& destination, const RECT& source) {
        work.BlitRect(dc, destination, source, 0);
    };
    auto moveScreen = [&](int x, int y, int width, int height, int toX) {
        if (width > 0) BitBlt(hdc, toX, y, width, height, hdc, x, y, SRCCOPY);
    };
    switch (code) {
        case -1: {
            RECT a = Rect(W, 0, W + 2, H);
            for (int pos = 0; pos < W; pos += 2) {
                OffsetRect(&a, -2, 0);
                moveScreen(0, 0, pos, H, 2);
                blit(Rect(0, 0, 2, H), a);
            }
            break;
        }
        case -2: {
            RECT a = Rect(-2, 0, 0, H);
            for (int pos = 0; pos < W; pos += 2) {
                OffsetRect(&a, 2, 0);
                moveScreen(W - pos, 0, pos, H, W - pos - 2);
                blit(Rect(W - 2, 0, W, H), a);
            }
            break;
        }
        case 2:
        case 3: {
            Pacer pacer(kStripMs);
            int step = 8;
            RECT r = code == 2 ? Rect(-8, 0, 0, H) : Rect(W, 0, W + 8, H);
            for (int pos = 0; step + pos < W;) {
                const bool behind = pacer.Next();
                r = code == 2 ? Rect(r.right, 0, r.right + step, H)
                              : Rect(r.left - step, 0, r.left, H);
                blit(r, r);
                pos += step;
                if (behind) step += 2;
            }
            break;
        }
        case 9:
        case 10: {
            Pacer pacer(kStripMs);
            int step = 8;
            RECT s = code == 9 ? Rect(W, 0, W + 8, H) : Rect(-8, 0, 0, H);
            for (int pos = 0; step + pos < W;) {
                const bool behind = pacer.Next();
                if (code == 9) {
                    s = Rect(s.left - step, 0, s.left, H);
                    moveScreen(0, 0, W - step, H, step);
                    blit(Rect(0, 0, step, H), s);
                } else {
                    s = Rect(s.right, 0, s.right + step, H);
                    moveScreen(step, 0, W - step, H, 0);
                    blit(Rect(W - step, 0, W, H), s);
                }
                pos += step;
                if (behind) step += 2;
            }
            break;
        }
        case 1:
        case 7: {
            Pacer pacer(kRingMs);
            int dx = W / 24, dy = H / 24;
            const int cx = (W - dx) >> 1, cy = (H - dy) >> 1;
            const RECT centre = Rect(cx, cy, cx + dx, cy + dy);
            blit(centre, centre);
            // Rings while the next one's top is still inside the area.
            for (std::array<RECT, 4> ring = RingAround(centre, dx, dy); ring[0].top > 0;) {
                const bool behind = pacer.Next();
                for (const RECT& strip : ring)
                    blit(strip, strip);
                if (behind) {
                    dx += 2;
                    dy += 2;
                }
                const RECT& top = ring[0];
                const RECT& bottom = ring[3];
                ring = RingAround(Rect(top.left, top.top, top.right, bottom.bottom), dx, dy);
            }
            break;
        }
        case 8: {
            Pacer pacer(kRingMs);
            int dx = W / 24, dy = H / 24;
            RECT top = Rect(0, 0, W, dy), bottom = Rect(0, H - dy, W, H);
            RECT left = Rect(0, dy, dx, H), right = Rect(W - dx, dy, W, H - dy);
            while (top.bottom < bottom.top) {
                const bool behind = pacer.Next();
                for (const RECT& strip : {top, left, right, bottom})
                    blit(strip, strip);
                if (behind) {
                    dx += 2;
                    dy += 2;
                }
                const RECT nextTop = Rect(left.right, top.bottom, right.left, top.bottom + dy);
                const RECT nextBottom = Rect(left.right, bottom.top - dy, right.left, bottom.top);
                left = Rect(left.right, nextTop.bottom, left.right + dx, nextBottom.top);
                right = Rect(right.left - dx, nextTop.bottom, right.left, nextBottom.top);
                top = nextTop;
                bottom = nextBottom;
            }
            break;
        }
        case 4:
            if (!Dissolve(dc)) return 0;
            break;
        default:
            return 0;
    }
    work.BlitAtPoint(dc, POINT{0, 0});
    return 1;
}

void CEngineCore::SaveScreenCopy() {
    // A memory failure raises the framework's memory exception, which the fences report.
    if (m_dissolveSurface) {
        m_dissolveSurface->FreeBits();
    } else {
        TheLoadedItemList().MakeRoom(kScreenCopyRoom);
        m_dissolveSurface = new CDibSurface;
    }
    m_dissolveSurface->CopyAll(&m_workSurface);
}

bool CEngineCore::Dissolve(CDC* dc) {
    // The old picture is the saved screen copy, which only the screen-copy call makes.
    if (!m_dissolveSurface || !m_dissolveSurface->IsCreated() || !m_dirtyList) return false;
    GdiFlush();
    const RECT d = m_dirtyList->Collapse();
    const int width = d.right - d.left, height = d.bottom - d.top;
    if (width <= 0 || height <= 0) return false;
    const size_t n = size_t(width) * size_t(height);
    std::vector<POINT> points;
    try {
        points.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Old picture and new change places: the work surface shows the old, the copy holds the new.
    CDibSurface old;
    old.Create(m_workSurface.GetWidth(), m_workSurface.GetHeight(), m_workSurface.GetPalette());
    if (!old.IsCreated()) return false;
    old.CopyAllFrom(m_dissolveSurface);
    m_dissolveSurface->CopyAllFrom(&m_workSurface);
    m_workSurface.CopyAllFrom(&old);
    old.FreeBits();
    size_t i = 0;
    for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x)
            points[i++] = POINT{x, y};
    m_soundManager.Pump();
    std::minstd_rand random(0x5EED);
    for (size_t k = 0; k < n; ++k)
        std::swap(points[k], points[random() % n]);
    const int steps = m_dissolveSteps > 0 ? m_dissolveSteps : 1;
    const size_t perStep = n / size_t(steps);
    DWORD due = timeGetTime();
    size_t next = 0;
    for (int step = 0; step < steps; ++step) {
        for (size_t k = 0; k < perStep && next < n; ++k, ++next) {
            const POINT p = points[next];
            m_workSurface.SetPixelAt(p.x, p.y, m_dissolveSurface->GetPixelAt(p.x, p.y));
        }
        SleepUntil(due);
        m_workSurface.BlitRect(dc, d, d, 0);
        GdiFlush();
        due += DWORD(m_dissolveStepTime);
        m_soundManager.Pump();
    }
    m_workSurface.CopyAllFrom(m_dissolveSurface);
    return true;
}
