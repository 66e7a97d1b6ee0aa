// The document of every engine program: empty; the engine holds all state.
#pragma once

#include "platform/afx/document.h"

class CLmfDoc : public CDocument {
    DECLARE_DYNCREATE(CLmfDoc)
};
