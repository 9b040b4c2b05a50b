/*
 * Finds the _NullFlags field by a case-insensitive name match. It numbers each field's bits by
 * counting the bits that all earlier fields take.
 */
#include "NullFlags.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::uint8_t kAcceptsNull = 0x02;

bool HasLengthBit(const DbfFieldDescriptor& d) {
    return d.type == 'V' || d.type == 'Q';
}

bool HasNullBit(const DbfFieldDescriptor& d) {
    return (d.fieldFlags & kAcceptsNull) != 0;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int NullFlagsField(std::span<const DbfFieldDescriptor> fields) {
    constexpr std::string_view kName = "_nullflags";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = fields[i].NameBytes();
        // Only the stored name is lowered, because kName is already lower case. The four-iterator
        // equal also requires equal lengths, so "_nullflags2" does not match.
        if (std::equal(name.begin(), name.end(), kName.begin(), kName.end(),
                       [](char a, char b) { return AsciiLower(a) == b; })) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

NullFlagBits NullFlagBitsOf(std::span<const DbfFieldDescriptor> fields, int field) {
    NullFlagBits bits;
    if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) {
        return bits;
    }
    // Example: with fields V accepting null, then N, then Q, V takes bits 0 and 1 and N takes
    // none. So for field 2, next starts at 2 and Q's length bit is 2.
    int next = 0;
    for (int i = 0; i < field; ++i) {
        next += (HasLengthBit(fields[static_cast<std::size_t>(i)]) ? 1 : 0) +
                (HasNullBit(fields[static_cast<std::size_t>(i)]) ? 1 : 0);
    }
    const DbfFieldDescriptor& d = fields[static_cast<std::size_t>(field)];
    if (HasLengthBit(d)) {
        bits.lengthBit = next++;
    }
    if (HasNullBit(d)) {
        bits.nullBit = next;
    }
    return bits;
}

bool IsNullFlagSet(const unsigned char* flags, std::size_t length, int bit) {
    // Bit 9 is read from byte 1 at position 1. A bit past the field's bytes, or a -1 meaning no
    // bit, reads as not set.
    if (bit < 0 || static_cast<std::size_t>(bit) / 8 >= length) {
        return false;
    }
    return (flags[static_cast<std::size_t>(bit) / 8] >> (bit % 8) & 1) != 0;
}
