/*
 * Serializes a list of named, typed properties into a byte blob: a signature, a block of the names
 * in list order, then a value block in which each entry refers to its name by position. Each block
 * opens with a 4-byte length that is written as zero and patched by CloseBlock once the block is
 * complete.
 */
#include "PropertyBlob.h"

#include "JetNames.h"
#include "JetText.h"
#include "LittleEndian.h"

namespace engine::jet {

namespace {

constexpr std::uint16_t kNameBlock = 0x0080;
constexpr std::uint16_t kObjectValues = 0x0000;

// Writes a block's length (including the 4 bytes of the length) at `start`.
void CloseBlock(std::vector<std::uint8_t>& out, std::size_t start) {
    PutU32(out.data() + start, static_cast<std::uint32_t>(out.size() - start));
}

} // namespace

JetProperty TextProperty(const std::wstring& name, const std::wstring& value) {
    return {name, JetType::Text, EncodeText(value, false)};
}

JetProperty LongProperty(const std::wstring& name, std::int32_t value) {
    std::vector<std::uint8_t> bytes;
    AppendU32(bytes, static_cast<std::uint32_t>(value));
    return {name, JetType::Long, std::move(bytes)};
}

std::vector<std::uint8_t> BuildPropertyBlob(const std::vector<JetProperty>& properties) {
    std::vector<std::uint8_t> out{'M', 'R', '2', 0};

    std::size_t start = out.size();
    AppendU32(out, 0);
    AppendU16(out, kNameBlock);
    for (const JetProperty& property : properties) {
        AppendStoredName(out, property.name);
    }
    CloseBlock(out, start);

    start = out.size();
    AppendU32(out, 0);
    AppendU16(out, kObjectValues);
    AppendU32(out, 6); // the object's own values: an empty name
    AppendU16(out, 0);
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const JetProperty& property = properties[i];
        // The entry's length counts its 8 header bytes (length, flag, type, name index, value
        // length) plus the value, so a 4-byte Long gives 12.
        AppendU16(out, static_cast<std::uint16_t>(8 + property.value.size()));
        out.push_back(0); // not a DDL property
        out.push_back(static_cast<std::uint8_t>(property.type));
        // Index i points at the i-th name, since the name block was written in the same order.
        AppendU16(out, static_cast<std::uint16_t>(i));
        AppendU16(out, static_cast<std::uint16_t>(property.value.size()));
        out.insert(out.end(), property.value.begin(), property.value.end());
    }
    CloseBlock(out, start);
    return out;
}

} // namespace engine::jet
