#pragma once

#include "DbfFieldDescriptor.h"

#include <span>

// The _NullFlags field of a Visual FoxPro table: a system field whose bits
// are taken in field order, from bit 0 of its first byte on. A field that
// accepts null (flag 0x02) takes one bit, set when its value is null; a
// Varchar or Varbinary field takes one bit, set when its value is shorter
// than the field (the value's length is then in the field's last byte). A
// Varchar or Varbinary field that accepts null takes both, the length bit
// first.

// The bits of one field; -1 for a bit the field does not take.
struct NullFlagBits {
    int lengthBit = -1;
    int nullBit = -1;
};

// The index of the _NullFlags field (by its name, in any letter case), or -1.
int NullFlagsField(std::span<const DbfFieldDescriptor> fields);

// The bits of fields[field]; none for an index that names no field.
NullFlagBits NullFlagBitsOf(std::span<const DbfFieldDescriptor> fields, int field);

// Whether bit `bit` is set in the bytes of a _NullFlags field of `length`
// bytes; false for a bit the field does not hold.
bool IsNullFlagSet(const unsigned char* flags, std::size_t length, int bit);
