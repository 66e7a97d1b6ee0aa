// The monochrome-monitor trace device of the program: opened at program start when the machine
// has one ("\\.\MONO"), closed at exit. Nothing writes to it; on Linux it is never there.
#pragma once

#include "platform/win/types.h"

class CMonoDevice {
public:
    CMonoDevice();
    ~CMonoDevice();
    CMonoDevice(const CMonoDevice&) = delete;
    CMonoDevice& operator=(const CMonoDevice&) = delete;

    int IsOpen() const { return m_open; }

private:
    int m_open = 0;
    HANDLE m_handle = nullptr;
};

// The program's one device, made with the application object at static initialisation and
// closed at exit.
CMonoDevice& TheMonoDevice();
