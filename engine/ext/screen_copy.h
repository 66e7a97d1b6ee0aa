// The screen copy that the dissolve transition (code 4) starts from: activity code saves the
// screen before it changes the scene's picture, then updates the screen with the dissolve.
#pragma once

// Copies the work surface into the saved screen copy (made when there is none).
void SaveScreenCopy();
// Frees the saved screen copy; leaving the scene frees it too.
void FreeScreenCopy();
