// Sound lists built from templates: a list of 16-bit ids ended by 0 whose negative markers are
// replaced by sub-lists (the narration of a sentence with the child's choices filled in).
#pragma once

#include <cstddef>
#include <cstdint>

// Replaces every element equal to key, in order, by the sub-list (ids ended by 0; ids below zero
// in it are skipped, so a marker never stands for another); an empty sub-list removes the
// element. list holds room entries, its ending 0 included. A replacement that would not fit
// leaves that element as it is. False when a list without its 0 within room, a null list or a
// replacement that did not fit was met; true otherwise.
bool SpliceIdList(int16_t* list, size_t room, int16_t key, const int16_t* subList);

// The number of ids before the ending 0, at most room when there is none.
size_t IdListLength(const int16_t* list, size_t room);
