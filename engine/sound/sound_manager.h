// The engine's sound manager. This first form only follows the program's activation; loading,
// playing and the device come with the sound subsystem.
#pragma once

class CSoundManager {
public:
    // Output follows the program's activation: off releases the device, on takes it again.
    void SetActive(int active) { m_active = active; }
    int IsActive() const { return m_active; }

private:
    int m_active = 0;
};
