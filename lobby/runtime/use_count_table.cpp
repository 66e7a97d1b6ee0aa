/*
 * Keeps one record per picture id, with its user count and whether it may be shared. Acquire first
 * matches the id itself, then, when sharing, an equal shareable picture. Release counts down and
 * drops the record at zero, leaving the freeing to the caller.
 */
#include "lobby/runtime/use_count_table.h"

#include <algorithm>

#include "engine/core/engine_api.h"
#include "lobby/runtime/picture_ops.h"

int16_t UseCountTable::Acquire(int16_t id, bool share) {
    auto same = [id](const Record& r) { return r.id == id; };
    // A known id gains a user whatever share says.
    if (auto it = std::find_if(m_records.begin(), m_records.end(), same); it != m_records.end()) {
        ++it->users;
        return id;
    }
    if (share) {
        for (Record& r : m_records) {
            // Only records acquired with share are compared.
            if (!r.unshared && ImagesEqual(r.id, id)) {
                ++r.users;
                // The caller must switch to the returned id, because the one it passed is gone.
                FreeImage(id);
                return r.id;
            }
        }
    }
    m_records.push_back(Record{id, 1, int16_t(share ? 0 : 1)});
    return id;
}

int16_t UseCountTable::Release(int16_t id) {
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [id](const Record& r) { return r.id == id; });
    if (it == m_records.end()) return -1;
    if (--it->users > 0) return it->users;
    m_records.erase(it);
    return 0;
}
