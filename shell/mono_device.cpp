/*
 * Opens \\.\MONO with share mode 0, so no other handle can share it, and closes the handle only
 * when that open succeeded, as recorded in m_open.
 */
#include "shell/mono_device.h"

#include "platform/win/file_services.h"
#include "platform/win/process.h"

CMonoDevice::CMonoDevice() {
    m_handle = CreateFile("\\\\.\\MONO", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    m_open = m_handle != INVALID_HANDLE_VALUE ? 1 : 0;
}

CMonoDevice::~CMonoDevice() {
    if (m_open) CloseHandle(m_handle);
    m_open = 0;
}

CMonoDevice& TheMonoDevice() {
    // Closed by the exit handler that the static's construction registers.
    static CMonoDevice device;
    return device;
}
