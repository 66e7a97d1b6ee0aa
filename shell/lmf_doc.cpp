#include "shell/lmf_doc.h"

// Lets the document template create the empty document at run time.
IMPLEMENT_DYNCREATE(CLmfDoc, CDocument)
