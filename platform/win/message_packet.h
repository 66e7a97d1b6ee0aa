// The packet that carries one window message between the suite's processes. A fixed
// little-endian layout, read and written field by field, so that the format does not depend on
// the compiler's struct layout and any bytes from a peer can be checked before they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumen::platform {

enum class PacketKind : uint16_t {
    Post = 1,   // no answer expected
    Send = 2,   // the sender waits for a Reply on the same connection
    Reply = 3,  // the answer to a Send: the result travels in lParam
};

struct MessagePacket {
    PacketKind kind = PacketKind::Post;
    uint32_t serial = 0;  // pairs a Reply with its Send
    uint64_t hwnd = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t senderProcess = 0;
};

// Layout: magic "LMSG" (4 bytes), version u16, kind u16, serial u32, hwnd u64, message u32,
// wParam u64, lParam i64, sender process u32.
constexpr uint32_t kMessagePacketMagic = 0x47534D4Cu;  // "LMSG" read as little-endian
constexpr uint16_t kMessagePacketVersion = 1;
constexpr size_t kMessagePacketSize = 44;

// True when data is exactly one well-formed packet (right size, magic, version and kind).
bool ParseMessagePacket(const uint8_t* data, size_t size, MessagePacket& out);

std::vector<uint8_t> EncodeMessagePacket(const MessagePacket& packet);

}  // namespace lumen::platform
