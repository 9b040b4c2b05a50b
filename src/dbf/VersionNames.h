#pragma once

#include <string>

// The display name of a table version byte (0..255), as the structure tree
// shows it after "VERSION-  ".
std::wstring GetVersionText(int version);

// Whether the version byte names a version GetVersionText knows (a zeroed
// header names none).
bool IsKnownVersion(int version);

// Which reader class reads a table.
enum class ReaderClass { FoxPro, FoxBASE };

// dbfFoxPro for the version bytes 0x30, 0x31, 0x32 and 0xF5; dbFoxBASE for any
// other byte and when the header could not be read.
ReaderClass ChooseReaderClass(bool headerRead, unsigned char version);
