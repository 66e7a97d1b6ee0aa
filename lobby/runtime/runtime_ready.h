// Whether the lobby's runtime is ready: the engine has finished entering its scene. Sounds of the
// runtime play only then.
#pragma once

bool IsRuntimeReady();
void SetRuntimeReady(bool ready);
