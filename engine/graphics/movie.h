// Movies playing in child windows of the view. No program of the suite registers a movie, so the
// repaint of a playing movie never has anything to do; the view still offers every message.
#pragma once

#include "platform/win/types.h"

class CWnd;

void MovieNotify(CWnd* view, UINT message, WPARAM wParam, LPARAM lParam);
