#pragma once

#include "DbfFieldDescriptor.h"

#include <span>

// Whether a field list read from a table can be its structure. A damaged
// table keeps odd names (a control byte, an empty name) and letters without
// a reading here and there; a list is refused only when it is garbage: a
// sector of random bytes or of zeros where the descriptors were.

// A name as a table's writer leaves it: not empty, and no control byte
// (0x01-0x1F, 0x7F) before its first zero byte.
bool IsReadableFieldName(const DbfFieldDescriptor& stored);

// A descriptor of which nothing is left to read a field by: an empty name
// together with a length of 0 or a type letter the reader does not accept.
bool IsLostDescriptor(const DbfFieldDescriptor& stored);

// Whether the descriptors, as stored in the table, are garbage rather than a
// damaged field list: fewer than half of them have a readable name and an
// accepted type letter; or, where no record length stated in the header
// checks the list (recordLengthKnown false), any of them is lost, since the
// records' layout cannot be known then. An empty list is garbage.
bool IsGarbageFieldList(std::span<const DbfFieldDescriptor> stored, bool recordLengthKnown);
