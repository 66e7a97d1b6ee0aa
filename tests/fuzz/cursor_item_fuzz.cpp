// 'CUR' items come from archives on disk: any bytes as a pointer item must read as its three
// fields or as missing when shorter, and make a pointer of the picture they name (the bytes after
// the fields, as picture 1002) or none, within bounds either way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ext/colour_cursor.h"
#include "engine/ext/cursor_item.h"
#include "engine/graphics/image_cache.h"
#include "platform/win/input.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    static const bool made = (environment.Module().MakeSceneObjects(64, 48), true);
    (void)made;
    const std::vector<uint8_t> item(data, data + size);
    const std::vector<uint8_t> picture(data + std::min(size, kCursorItemSize), data + size);
    if (!environment.Open({{"CUR", 1001, item}, {"SPR", 1002, picture}})) return 0;
    CImageCache& cache = *environment.Engine().ImageCache();
    cache.Destroy();
    cache.Init(100);

    const std::optional<CursorItem> read = ReadCursorItem(1001);
    const std::optional<CursorItem> parsed = ParseCursorItem(data, size);
    if (read.has_value() != parsed.has_value() || (size < kCursorItemSize) != !read.has_value())
        __builtin_trap();
    if (read && (read->imageId != parsed->imageId || read->hotX != parsed->hotX ||
                 read->hotY != parsed->hotY))
        __builtin_trap();
    if (HCURSOR cursor = MakeColourCursor(1001)) {
        SetCursor(cursor);
        SetCursor(nullptr);
        DestroyCursor(cursor);
    }
    return 0;
}
