#include "engine/graphics/movie.h"

void MovieNotify(CWnd*, UINT, WPARAM, LPARAM) {}
