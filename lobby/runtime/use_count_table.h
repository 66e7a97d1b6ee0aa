// Users of the pictures the runtime generates: elements that show an identical generated picture
// may share one, and a picture is freed only when its last user lets it go.
#pragma once

#include <cstdint>
#include <vector>

class UseCountTable {
public:
    // One more user of the picture. With share, an identical picture already shared is used
    // instead: the new one is freed and the other's id answered. Without share, the picture is
    // never offered to others.
    int16_t Acquire(int16_t id, bool share);
    // One user fewer: the users left, 0 when none (the record goes), -1 for an unknown id.
    int16_t Release(int16_t id);

private:
    struct Record {
        int16_t id;
        int16_t users;
        int16_t unshared;
    };
    std::vector<Record> m_records;
};
