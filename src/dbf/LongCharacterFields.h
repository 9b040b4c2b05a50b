#pragma once

#include "DbfFieldDescriptor.h"

#include <cstdint>
#include <span>
#include <vector>

// Character fields longer than 255 bytes. Clipper, Harbour and FoxPro keep
// the high byte of such a field's length in its decimals byte; other programs
// (spreadsheets among them) leave a number of decimals in a Character field
// that means nothing. Which of the two readings a table follows is decided
// by the record length its records have (RecordPlacement.h); under the
// second, each Character field is as long as its length byte says.

// Whether some Character field has a decimals byte other than 0, so that the
// two readings differ.
bool HasLongCharacterLengths(std::span<const DbfFieldDescriptor> fields);

// 1 + the sum of the fields' lengths, each Character field's taken as
// length + 256 x decimals.
std::int64_t LongCharacterRecordLength(std::span<const DbfFieldDescriptor> fields);

// 1 + the sum of the fields' lengths, each Character field's taken as its
// length byte alone.
std::int64_t ShortCharacterRecordLength(std::span<const DbfFieldDescriptor> fields);

// Clears the decimals byte of every Character field, so that its length is
// the length byte alone.
void DropLongCharacterLengths(std::vector<DbfFieldDescriptor>& fields);
