#include "platform/afx/gdi_objects.h"

#include "platform/afx/dc.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/temporary_objects.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)

namespace lumen::platform {
namespace {

template <class Object>
TemporaryObjects<HGDIOBJ, Object>& TemporaryGdi() {
    static auto* map = new TemporaryObjects<HGDIOBJ, Object>(
        [](Object& object, HGDIOBJ h) { object.m_hObject = h; });
    return *map;
}

TemporaryObjects<HDC, CDC>& TemporaryDcs() {
    static auto* map =
        new TemporaryObjects<HDC, CDC>([](CDC& dc, HDC h) { dc.m_hDC = dc.m_hAttribDC = h; });
    return *map;
}

}  // namespace

void DeleteTemporaryGdiObjects() {
    TemporaryGdi<CGdiObject>().DeleteAll();
    TemporaryGdi<CBrush>().DeleteAll();
    TemporaryGdi<CPen>().DeleteAll();
    TemporaryGdi<CBitmap>().DeleteAll();
    TemporaryDcs().DeleteAll();
}

}  // namespace lumen::platform

using lumen::platform::TemporaryGdi;

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return TemporaryGdi<CGdiObject>().Get(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject || m_hObject) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}

CBrush::CBrush(COLORREF crColor) {
    if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return TemporaryGdi<CBrush>().Get(hBrush);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(::CreateSolidBrush(crColor));
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CPen* CPen::FromHandle(HPEN hPen) {
    return TemporaryGdi<CPen>().Get(hPen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return TemporaryGdi<CBitmap>().Get(hBitmap);
}

BOOL CBitmap::LoadBitmap(UINT) {
    return FALSE;
}

// CDC's temporary objects share this file's bookkeeping.
CDC* CDC::FromHandle(HDC hDC) {
    return lumen::platform::TemporaryDcs().Get(hDC);
}
