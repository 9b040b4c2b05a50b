#pragma once

#include <cstdint>

namespace engine::jet {

// How Jet's General sort order, in the version Access 2000 to 2003 databases
// use, keys one UTF-16 code unit of a text. Most units key as bytes of their
// own, the primary code. Some add a secondary code (an accent, a variant of
// a letter), kept after the primary codes of the whole text; some are keyed
// only in a tail that lists unprintable characters by position; some raise
// the secondary code before them; kana carry a mark of their own; some units
// are ignored.
enum class SortCodeKind : std::uint8_t {
    Plain,       // a primary code
    Accented,    // a primary code and a secondary code
    Unprintable, // `secondary` is the unit's code in the unprintable tail
    Modifier,    // `secondary` is added to the last secondary code
    SmallKana,   // a primary code, a secondary code if any, kana mark 2
    Kana,        // a primary code, a secondary code if any, kana mark 3
    Ignored,
};

// The codes are written big-endian in as many bytes as they need (none for
// 0): no code starts with a zero byte.
struct SortCode {
    SortCodeKind kind = SortCodeKind::Ignored;
    std::uint32_t primary = 0;
    std::uint16_t secondary = 0;
};

SortCode GeneralSortCode(char16_t unit);

} // namespace engine::jet
