// CObject and the framework's run-time class records: each class that declares itself dynamic has
// one CRuntimeClass (its name, size, base class and, for dynamic creation, a factory), so that
// objects can be asked what they are (IsKindOf) and made from a class record (CreateObject).
#pragma once

#include "platform/win/types.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                   // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();  // null unless the class is dynamically creatable
    CRuntimeClass* m_pBaseClass;      // null for CObject

    // A new object of the class, or null when the class cannot be created dynamically.
    CObject* CreateObject();
    // Whether the class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    // Framework objects are not copied.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)         \
public:                                     \
    static CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

// The records are constant-initialised, so one class's record may name its base's from any file
// whatever the order of static initialisation.
#define LUMEN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                        \
    CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), 0xFFFF, \
                                                   pfnNew, RUNTIME_CLASS(base_class_name)};      \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                         \
        return RUNTIME_CLASS(class_name);                                                        \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    LUMEN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() {                \
        return new class_name;                           \
    }                                                    \
    LUMEN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)
