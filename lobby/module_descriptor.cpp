/*
 * Turns a module archive's 'ILH' 1200 item into a ModuleDescriptor: ReadModuleDescriptor finds the
 * item, reads its first 16 bytes from offset zero and hands them to ParseModuleDescriptor to
 * decode.
 */
#include "lobby/module_descriptor.h"

#include "engine/core/res_mgr.h"

bool ParseModuleDescriptor(const uint8_t* data, size_t size, ModuleDescriptor* out) {
    if (!data || size < ModuleDescriptor::kSize) return false;
    auto field = [data](int index) {
        // Field i is byte 2i low and byte 2i+1 high, so bytes 0xFE, 0xFF give 0xFFFE, read as -2.
        return int16_t(uint16_t(data[2 * index] | (data[2 * index + 1] << 8)));
    };
    *out = ModuleDescriptor{field(0), field(1), field(2), field(3),
                            field(4), field(5), field(6), field(7)};
    return true;
}

bool ReadModuleDescriptor(CResMgr& archive, ModuleDescriptor* out) {
    ResEntry* entry = archive.FindEntry(MakeResTag("ILH"), ModuleDescriptor::kId);
    if (!entry || entry->size < int32_t(ModuleDescriptor::kSize)) return false;
    uint8_t bytes[ModuleDescriptor::kSize];
    entry->readPosition = 0;
    if (!archive.Read(bytes, entry, int32_t(sizeof bytes))) return false;
    return ParseModuleDescriptor(bytes, sizeof bytes, out);
}
