#include "LongCharacterFields.h"

#include <algorithm>

namespace {

bool IsLongCharacter(const DbfFieldDescriptor& d) {
    return d.type == 'C' && d.decimalCount != 0;
}

} // namespace

std::int64_t LongCharacterRecordLength(std::span<const DbfFieldDescriptor> fields) {
    std::int64_t length = 1;
    for (const DbfFieldDescriptor& d : fields) {
        length += d.FieldLength();
    }
    return length;
}

bool KeepsLongCharacterLengths(std::span<const DbfFieldDescriptor> fields, std::int64_t headerRecordLength) {
    return std::any_of(fields.begin(), fields.end(), IsLongCharacter) &&
           LongCharacterRecordLength(fields) == headerRecordLength;
}

bool DecideCharacterFieldLengths(std::vector<DbfFieldDescriptor>& fields, std::int64_t headerRecordLength) {
    if (KeepsLongCharacterLengths(fields, headerRecordLength)) {
        return true;
    }
    for (DbfFieldDescriptor& d : fields) {
        if (d.type == 'C') {
            d.decimalCount = 0;
        }
    }
    return false;
}
