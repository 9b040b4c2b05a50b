#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Conversions of a field's raw bytes that both field readers share.

// The bytes before the first zero byte (at most length), through the process
// code page.
std::wstring EightBitText(const unsigned char* bytes, std::size_t length);
// The same text written into out (its room kept from call to call).
void EightBitText(const unsigned char* bytes, std::size_t length, std::wstring& out);

// The text without leading and trailing white space (the blanks, tabs, line
// and page breaks and the other white-space characters of Unicode). Trims in
// place: a text handed over by move costs no copy.
std::wstring TrimWhiteSpace(std::wstring text);
void TrimWhiteSpaceInPlace(std::wstring& text);

// TrimWhiteSpace(EightBitText(bytes, length)), quicker.
std::wstring TrimmedEightBitText(const unsigned char* bytes, std::size_t length);
void TrimmedEightBitText(const unsigned char* bytes, std::size_t length, std::wstring& out);

// A number written in decimal digits, read as the C library reads one:
// leading white space skipped, an optional sign, then digits up to the first
// other byte (the bytes end at the first zero byte or at length); 0 without
// digits; a value beyond the signed 32-bit range gives the nearest end of it.
std::int32_t ParseDecimalNumber(const unsigned char* bytes, std::size_t length);
// The same on text (the block number that a General or Picture field's text
// holds).
std::int32_t ParseDecimalNumber(std::wstring_view text);

// A little-endian signed integer from the first `width` bytes of a field of
// `length` bytes; bytes the field does not have count as zero.
std::int64_t LittleEndianSigned(const unsigned char* bytes, std::size_t length, std::size_t width);
std::uint64_t LittleEndianUnsigned(const unsigned char* bytes, std::size_t length, std::size_t width);
