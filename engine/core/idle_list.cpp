#include "engine/core/idle_list.h"

#include <vector>

#include "platform/win/timing.h"

IMPLEMENT_DYNAMIC(CIdle, CObject)
IMPLEMENT_DYNAMIC(CIdleList, CObject)

namespace {
// Keeps Run from entering itself when a callback waits and so runs the engine tick again.
int g_idleRunning = 0;

// Due when the due time is not after now, in the millisecond clock's own wrapping arithmetic.
bool IsDue(uint32_t due, uint32_t now) {
    return static_cast<int32_t>(now - due) >= 0;
}
}  // namespace

uint32_t GetTicks() {
    // In 64 bits, so the count does not jump when the product passes 2^32 (after 19.9 hours).
    return static_cast<uint32_t>(uint64_t(timeGetTime()) * 60 / 1000);
}

uint32_t MsUntilNextTick() {
    const uint64_t now = timeGetTime();
    // The first millisecond of the next tick, rounded up.
    const uint64_t next = ((now * 60 / 1000 + 1) * 1000 + 59) / 60;
    return static_cast<uint32_t>(next - now);
}

CIdle* CIdleList::BySerial(uint64_t serial) {
    for (auto& e : m_entries)
        if (e->serial == serial) return e.get();
    return nullptr;
}

void CIdleList::Run() {
    if (g_idleRunning) return;
    g_idleRunning = 1;
    uint32_t now = timeGetTime();
    // Callbacks may add and remove entries, their own too: walk a list of serials.
    std::vector<uint64_t> serials;
    for (auto& e : m_entries)
        serials.push_back(e->serial);
    for (uint64_t serial : serials) {
        CIdle* entry = BySerial(serial);
        if (entry && IsDue(entry->due, now) && entry->callback) entry->callback();
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (IsDue((*it)->due, now))
            it = m_entries.erase(it);
        else
            ++it;
    }
    g_idleRunning = 0;
}

void CIdleList::RemoveAll() {
    m_entries.clear();
}

void CIdleList::Add(IdleCallback callback, int16_t period) {
    const int32_t ms = int32_t(period) * 16;
    auto entry = std::make_unique<CIdle>(callback, timeGetTime() + uint32_t(ms), ms);
    entry->serial = m_nextSerial++;
    m_entries.push_back(std::move(entry));
}

void CIdleList::Restart(IdleCallback callback) {
    if (CIdle* entry = Find(callback)) entry->due = timeGetTime() + uint32_t(entry->period);
}

CIdle* CIdleList::Find(IdleCallback callback) {
    for (auto& e : m_entries)
        if (e->callback == callback) return e.get();
    return nullptr;
}

void CIdleList::Remove(IdleCallback callback) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if ((*it)->callback == callback) {
            m_entries.erase(it);
            return;
        }
}
