#include "engine/core/res_item.h"

IMPLEMENT_DYNAMIC(CResItem, CMemChunk)
