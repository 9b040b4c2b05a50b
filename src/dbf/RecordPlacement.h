#pragma once

#include "DbfFieldDescriptor.h"
#include "platform/File.h"

#include <cstdint>
#include <vector>

// Visual FoxPro tables (version bytes 0x30 to 0x32) keep an area of
// kBacklinkLength bytes between the descriptor block's end mark and the
// records: the area's length for such a version byte, else 0.
inline constexpr int kBacklinkLength = 263;
int BacklinkLength(std::uint8_t version);

// Each record begins with its deletion flag: a blank, or '*' when deleted.
bool IsDeletionFlag(unsigned char byte);

// Where a table's records lie and how long they are, taken from the file
// itself where the header does not say it, or says what the field list
// contradicts. Both operations also decide the lengths of the Character
// fields (LongCharacterFields.h): the decimals byte as the high byte of the
// length, or the length byte alone.

// A table whose header states recordLength, recordCount and headerLength
// (the header path, and every schema table): the record length to read the
// fields with.
// - The header's, when 1 + the fields' lengths equals it (the decimals bytes
//   as high bytes when that makes it equal).
// - Otherwise the fields' own length F (under either reading of the decimals
//   bytes) when the bytes after the header hold recordCount records of F
//   bytes, with or without a final 0x1A, and not recordCount records of the
//   header's length: the header's record length is what is wrong.
// - Otherwise the header's: the records stay where the file has them, so
//   that the fields before a damaged descriptor (or all of a list its end
//   mark cut short) read right; the decimals bytes are read the way that
//   brings 1 + the fields' lengths nearer the header's (high length bytes
//   for a long-field table that lost a descriptor, not for a spreadsheet's
//   decimals in a Character field).
std::int32_t ChooseRecordLength(std::vector<DbfFieldDescriptor>& fields, std::int32_t recordLength,
                                std::int64_t recordCount, std::int64_t headerLength,
                                const platform::File& file);

struct RecordPlacement {
    std::int32_t headerLength; // where record 0 (its deletion flag) starts
    std::int32_t recordLength;
};

// A table whose header no longer tells where its records start or how long
// they are (the damaged-header path), its field list ended by the end mark
// at endMark. A stored header length that lies within an area's length
// after the end mark is taken for where the records start: only the count
// or the record length was lost. Otherwise the records start one or two
// bytes after the end mark (some writers keep a zero pad byte; never after
// a deletion flag), with or without the 263-byte area of Visual FoxPro
// tables whatever the version byte says (tables of other versions with it,
// and Visual FoxPro tables without it, exist). Each start, and each reading
// of the decimals bytes of long Character fields, is tried against the
// file: the records' deletion flags (' ' or '*') over the first few dozen
// records, and whether the records fill the file to its end (or to a final
// 0x1A). A reading of the decimals bytes under which the records fill the
// file comes first, then the one under which they line up best; among the
// starts of one reading the one whose flags line up over the most records,
// a final 0x1A right after the last record counting for more than one
// flag. On a tie the places the version byte calls for come first, the pad
// byte last.
RecordPlacement FindRecordPlacement(std::vector<DbfFieldDescriptor>& fields, int endMark,
                                    int storedHeaderLength, std::uint8_t version, const platform::File& file);
