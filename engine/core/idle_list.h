// Engine ticks (1/60 second) and idle callbacks: functions that activity code asks to be called
// once after a delay, checked on every engine tick. Entries keep the order they were added in.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "platform/afx/object.h"

// timeGetTime() * 60 / 1000.
uint32_t GetTicks();
// Milliseconds from now until GetTicks next grows (1 to 17): how long a wait for the next tick
// may sleep.
uint32_t MsUntilNextTick();

using IdleCallback = void (*)();

class CIdle : public CObject {
    DECLARE_DYNAMIC(CIdle)
public:
    CIdle(IdleCallback callback, uint32_t due, int32_t period)
        : callback(callback), due(due), period(period) {}
    IdleCallback callback;
    uint32_t due;  // the millisecond time at or after which it runs
    // Milliseconds, used again when it is restarted; 32 bits, so that 16-bit counts of 16 ms
    // above 2047 keep their meaning.
    int32_t period;
    uint64_t serial = 0;
};

class CIdleList : public CObject {
    DECLARE_DYNAMIC(CIdleList)
public:
    // Runs the due callbacks, then drops every entry still due (each runs once unless restarted).
    void Run();
    void RemoveAll();
    // period in 16 ms units: the entry is due period * 16 ms from now.
    void Add(IdleCallback callback, int16_t period);
    void Restart(IdleCallback callback);
    CIdle* Find(IdleCallback callback);
    void Remove(IdleCallback callback);
    size_t Count() const { return m_entries.size(); }

private:
    CIdle* BySerial(uint64_t serial);
    std::list<std::unique_ptr<CIdle>> m_entries;
    uint64_t m_nextSerial = 1;
};
