/*
 * Sums the record length under the two readings of a Character field's decimals byte, and rewrites
 * the descriptors to the short reading.
 */
#include "LongCharacterFields.h"

#include <algorithm>

bool HasLongCharacterLengths(std::span<const DbfFieldDescriptor> fields) {
    return std::any_of(fields.begin(), fields.end(),
                       [](const DbfFieldDescriptor& d) { return d.type == 'C' && d.decimalCount != 0; });
}

std::int64_t LongCharacterRecordLength(std::span<const DbfFieldDescriptor> fields) {
    // The extra 1 is the byte before the fields in each record. A 64-bit sum keeps many long
    // fields from overflowing.
    std::int64_t length = 1;
    for (const DbfFieldDescriptor& d : fields) {
        length += d.FieldLength();
    }
    return length;
}

std::int64_t ShortCharacterRecordLength(std::span<const DbfFieldDescriptor> fields) {
    std::int64_t length = 1;
    for (const DbfFieldDescriptor& d : fields) {
        // Only the length byte counts here: a Character field with length byte 44 and decimals 1
        // adds 44.
        length += d.length;
    }
    return length;
}

void DropLongCharacterLengths(std::vector<DbfFieldDescriptor>& fields) {
    for (DbfFieldDescriptor& d : fields) {
        if (d.type == 'C') {
            d.decimalCount = 0;
        }
    }
}
