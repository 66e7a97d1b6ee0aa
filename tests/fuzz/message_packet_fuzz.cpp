// Message packets come from other processes: any bytes must either be refused or parse into a
// packet that encodes back to exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/message_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using lumen::platform::MessagePacket;
    MessagePacket packet;
    if (!lumen::platform::ParseMessagePacket(data, size, packet)) return 0;
    const std::vector<uint8_t> encoded = lumen::platform::EncodeMessagePacket(packet);
    if (encoded.size() != size) __builtin_trap();
    for (size_t i = 0; i < size; ++i)
        if (encoded[i] != data[i]) __builtin_trap();
    return 0;
}
