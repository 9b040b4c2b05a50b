/*
 * Maps a CREATE TABLE type word to a Jet column type by a linear search of a fixed table of
 * synonyms, compared without regard to ASCII letter case. The first entry whose word matches gives
 * the type. Only Text and Binary columns take a size from the definition; every other type gets
 * size 0.
 */
#include "JetTypeWords.h"

#include "JetFormat.h"

#include <algorithm>
#include <utility>

namespace engine::jet {

namespace {

// Only A to Z are folded to lower case, and other characters must match exactly, so a word with
// non-ASCII letters matches only itself.
bool SameWord(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](wchar_t c) {
            return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Every word here is lower case and distinct, so at most one entry matches a given word. INTEGER
// maps to Long rather than Integer, and NUMBER and NUMERIC map to Double.
constexpr std::pair<std::wstring_view, JetType> kWords[] = {
    {L"text", JetType::Text},
    {L"char", JetType::Text},
    {L"varchar", JetType::Text},
    {L"character", JetType::Text},
    {L"string", JetType::Text},
    {L"alphanumeric", JetType::Text},
    {L"memo", JetType::Memo},
    {L"longtext", JetType::Memo},
    {L"longchar", JetType::Memo},
    {L"note", JetType::Memo},
    {L"double", JetType::Double},
    {L"float", JetType::Double},
    {L"float8", JetType::Double},
    {L"ieeedouble", JetType::Double},
    {L"number", JetType::Double},
    {L"numeric", JetType::Double},
    {L"single", JetType::Single},
    {L"real", JetType::Single},
    {L"float4", JetType::Single},
    {L"ieeesingle", JetType::Single},
    {L"long", JetType::Long},
    {L"integer", JetType::Long},
    {L"int", JetType::Long},
    {L"integer4", JetType::Long},
    {L"short", JetType::Integer},
    {L"smallint", JetType::Integer},
    {L"integer2", JetType::Integer},
    {L"byte", JetType::Byte},
    {L"tinyint", JetType::Byte},
    {L"integer1", JetType::Byte},
    {L"currency", JetType::Currency},
    {L"money", JetType::Currency},
    {L"date", JetType::DateTime},
    {L"datetime", JetType::DateTime},
    {L"time", JetType::DateTime},
    {L"timestamp", JetType::DateTime},
    {L"yesno", JetType::YesNo},
    {L"bit", JetType::YesNo},
    {L"logical", JetType::YesNo},
    {L"logical1", JetType::YesNo},
    {L"oleobject", JetType::OleObject},
    {L"longbinary", JetType::OleObject},
    {L"general", JetType::OleObject},
    {L"binary", JetType::Binary},
    {L"varbinary", JetType::Binary},
};

} // namespace

std::optional<JetColumn> JetColumnFor(const SqlColumnDefinition& definition) {
    for (const auto& [word, type] : kWords) {
        if (!SameWord(word, definition.typeWord)) {
            continue;
        }
        JetColumn column{definition.name, type, 0};
        // A negative size is clamped to 0 before the cast to size_t, so it cannot wrap. A missing
        // size gives 255: VARCHAR with no size becomes Text 255, and BINARY(10) becomes Binary 10.
        if (type == JetType::Text || type == JetType::Binary) {
            // A size outside 1..255 reaches the table definition, which refuses it.
            column.size =
                definition.size ? static_cast<std::size_t>(std::max(*definition.size, 0)) : kMaxTextLength;
        }
        return column;
    }
    // An unknown or empty word gives nothing.
    return std::nullopt;
}

} // namespace engine::jet
