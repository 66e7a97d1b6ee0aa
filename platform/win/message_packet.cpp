/*
 * Encodes and checks the message packet field by field. Writer appends each value's low bytes,
 * least significant first, and Reader takes them back in the same way, refusing any field that
 * would run past the buffer. Parsing accepts only a buffer that these fields exactly fill and that
 * has the expected magic, the expected version and a known kind.
 */
#include "platform/win/message_packet.h"

namespace lumen::platform {
namespace {

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // Only the low width bytes are written, so 0x0102 with width 2 becomes 02 01 and any higher
    // bytes are dropped.
    void Put(uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

private:
    std::vector<uint8_t>& m_bytes;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // False once a field would run past the end; the value is then 0.
    bool Get(size_t width, uint64_t& value) {
        value = 0;
        // Compared against the remaining count, because m_offset never exceeds m_size, so a large
        // width cannot wrap the sum.
        if (width > m_size - m_offset) return false;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(m_data[m_offset + i]) << (8 * i);
        m_offset += width;
        return true;
    }
    bool AtEnd() const { return m_offset == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

}  // namespace

bool ParseMessagePacket(const uint8_t* data, size_t size, MessagePacket& out) {
    if (!data || size != kMessagePacketSize) return false;
    Reader in(data, size);
    uint64_t magic, version, kind, serial, hwnd, message, wParam, lParam, sender;
    // The widths add up to 44, so with the size check AtEnd holds whenever every Get succeeds.
    if (!in.Get(4, magic) || !in.Get(2, version) || !in.Get(2, kind) || !in.Get(4, serial) ||
        !in.Get(8, hwnd) || !in.Get(4, message) || !in.Get(8, wParam) || !in.Get(8, lParam) ||
        !in.Get(4, sender) || !in.AtEnd())
        return false;
    if (magic != kMessagePacketMagic || version != kMessagePacketVersion) return false;
    if (kind != uint64_t(PacketKind::Post) && kind != uint64_t(PacketKind::Send) &&
        kind != uint64_t(PacketKind::Reply))
        return false;
    // out is written only after every check has passed, so a rejected packet leaves it untouched.
    out.kind = static_cast<PacketKind>(kind);
    out.serial = static_cast<uint32_t>(serial);
    out.hwnd = hwnd;
    out.message = static_cast<uint32_t>(message);
    out.wParam = wParam;
    // The eight bytes are reinterpreted as signed, so FF repeated eight times reads as -1.
    out.lParam = static_cast<int64_t>(lParam);
    out.senderProcess = static_cast<uint32_t>(sender);
    return true;
}

// Writes the fields in the same order and widths as ParseMessagePacket reads them.
std::vector<uint8_t> EncodeMessagePacket(const MessagePacket& packet) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kMessagePacketSize);
    Writer out(bytes);
    out.Put(kMessagePacketMagic, 4);
    out.Put(kMessagePacketVersion, 2);
    out.Put(static_cast<uint16_t>(packet.kind), 2);
    out.Put(packet.serial, 4);
    out.Put(packet.hwnd, 8);
    out.Put(packet.message, 4);
    out.Put(packet.wParam, 8);
    out.Put(static_cast<uint64_t>(packet.lParam), 8);
    out.Put(packet.senderProcess, 4);
    return bytes;
}

}  // namespace lumen::platform
