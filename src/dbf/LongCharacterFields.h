#pragma once

#include "DbfFieldDescriptor.h"

#include <cstdint>
#include <span>
#include <vector>

// Character fields longer than 255 bytes. Clipper, Harbour and FoxPro keep
// the high byte of such a field's length in its decimals byte; other programs
// (spreadsheets among them) leave a number of decimals in a Character field
// that means nothing. A table keeps long lengths when the record length its
// header states is 1 (the deletion flag) plus the sum of the field lengths
// read that way; otherwise each Character field is as long as its length
// byte says.

// 1 + the sum of the fields' lengths, each Character field's taken as
// length + 256 x decimals.
std::int64_t LongCharacterRecordLength(std::span<const DbfFieldDescriptor> fields);

// Whether a table of these fields whose header states headerRecordLength
// keeps long Character lengths: some Character field has a decimals byte
// other than 0, and headerRecordLength is LongCharacterRecordLength(fields).
bool KeepsLongCharacterLengths(std::span<const DbfFieldDescriptor> fields, std::int64_t headerRecordLength);

// Decides the Character fields' lengths of a table whose header states
// headerRecordLength: when it keeps long lengths, the decimals bytes stay as
// the lengths' high bytes; otherwise the decimals byte of every Character
// field is cleared, so that its length is the low byte alone. Afterwards
// FieldLength() of every descriptor is the bytes it takes in a record.
// Returns whether the long lengths were kept.
bool DecideCharacterFieldLengths(std::vector<DbfFieldDescriptor>& fields, std::int64_t headerRecordLength);
