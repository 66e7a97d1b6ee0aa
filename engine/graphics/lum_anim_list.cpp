#include "engine/graphics/lum_anim_list.h"

CLumAnimList::~CLumAnimList() {
    RemoveAll();
}

void CLumAnimList::RemoveAll() {
    m_anims.clear();
}

void CLumAnimList::StepAll() {}

int16_t CLumAnimList::GetState() const {
    return 1;
}

int16_t CLumAnimList::RunToEnd() {
    int16_t state;
    while ((state = GetState()) == 0)
        StepAll();
    return state;
}

void CLumAnimList::Draw(CDibG*, CDirtyRectList*) {}

int CLumAnimList::HitTest(POINT, bool) {
    return 0;
}
