// Switching single scan targets on and off, and holding switch scanning off for a stretch of
// activity work (reading a greeting aloud, say) without undoing what the user chose.
#pragma once

#include <cstdint>

// Sets whether the walk stops at the target in the slot; nothing for a slot that holds none.
void EnableScanTarget(int16_t slot, int16_t enabled);
int16_t IsScanning();
// Switches scanning off, telling the scene (scan notice 3), when the grown-ups allow switch input,
// the scan chord is not locked and scanning is on; only then does ResumeScanning switch it on
// again (scan notice 2). So scanning that the user switched off stays off.
void SuspendScanning();
void ResumeScanning();
