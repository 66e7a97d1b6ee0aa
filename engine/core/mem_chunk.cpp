/*
 * Default purge for loaded chunks: unlock and free the global block behind the data, then clear
 * it.
 */
#include "engine/core/mem_chunk.h"

#include "platform/win/global_memory.h"

IMPLEMENT_DYNAMIC(CMemChunk, CObject)

void CMemChunk::FreeData() {
    if (void* data = GetData()) {
        if (HGLOBAL block = GlobalHandle(data)) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
    }
    SetData(nullptr);
}
