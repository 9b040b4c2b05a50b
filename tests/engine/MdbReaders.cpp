/*
 * Runs three outside readers over a written database file: a node script, the mdbtools
 * command-line programs and the jet-check program built on Jackcess. It parses their output into
 * table names, rows and cells and compares each cell with the value the test wrote, printed the
 * way that reader prints it. ExpectReadBack drives the checks. For each written table it reads
 * with the node script and mdbtools, checks names and row counts, and checks each cell through
 * MdbReaderText and CompareWithMdbTools. Last it calls ExpectJetCheckReadBack. The Compare
 * functions return an empty string on a match and a Diff message otherwise.
 */
#include "MdbReaders.h"

#include "engine/ValueText.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

using engine::jet::JetCell;
using engine::jet::JetColumn;
using engine::jet::JetType;

namespace enginetest {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // getline yields no final empty part, and empty text yields no parts; "a,,b" still gives three
    // parts.
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// Lowercase digits, high nibble first, two per byte; a count of zero gives an empty string.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Only ASCII letters change, so the bytes of UTF-8 sequences pass through untouched.
std::string Lower(std::string text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return text;
}

// As JSON.stringify writes a string.
std::string JsonQuote(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t ch : text) {
        char escape[8];
        switch (ch) {
        case L'"':
            out += "\\\"";
            break;
        case L'\\':
            out += "\\\\";
            break;
        case L'\b':
            out += "\\b";
            break;
        case L'\f':
            out += "\\f";
            break;
        case L'\n':
            out += "\\n";
            break;
        case L'\r':
            out += "\\r";
            break;
        case L'\t':
            out += "\\t";
            break;
        default:
            if (ch < 0x20 || (ch >= 0xD800 && ch < 0xE000)) {
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
                out += escape;
            } else {
                out += Utf8(std::wstring(1, ch));
            }
        }
    }
    return out + "\"";
}

std::string Currency(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic also covers the most negative int64.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
    char text[40];
    // scaled counts ten-thousandths: -12345 prints "-1.2345" and 5 prints "0.0005".
    std::snprintf(text, sizeof text, "%s%llu.%04llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 10000),
                  static_cast<unsigned long long>(magnitude % 10000));
    return text;
}

std::string DoubleHex(double value) {
    std::uint8_t bytes[8];
    // The hex follows memory order, so on this host the least significant byte comes first.
    std::memcpy(bytes, &value, sizeof bytes); // little-endian host
    return Hex(bytes, sizeof bytes);
}

// Returns empty on equality. Texts over 80 bytes are cut for display, but the sizes shown are the
// full ones.
std::string Diff(const std::string& expected, const std::string& field, const char* reader = "mdbtools") {
    if (expected == field) {
        return {};
    }
    const auto cut = [](const std::string& text) {
        return text.size() > 80 ? text.substr(0, 80) + "..." : text;
    };
    return "expected [" + cut(expected) + "] (" + std::to_string(expected.size()) + " bytes), " + reader +
           " shows [" + cut(field) + "] (" + std::to_string(field.size()) + " bytes)";
}

// As jet-check prints a text: quoted, quotes and backslashes escaped by a
// backslash, control characters and U+FFFD (which the writer also stores for
// a character beyond Unicode) as \\u and four hex digits, a lone surrogate as
// '?' (Java's UTF-8 output has no other way).
std::string JetCheckQuote(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t ch : text) {
        const auto code = static_cast<std::uint32_t>(ch);
        if (ch == L'"' || ch == L'\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (code < 0x20 || code == 0xFFFD || code > 0x10FFFF) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code > 0x10FFFF ? 0xFFFDu : code);
            out += escape;
        } else if (code >= 0xD800 && code < 0xE000) {
            out += '?';
        } else {
            out += Utf8(std::wstring(1, ch));
        }
    }
    return out + "\"";
}

// The LocalDateTime Jackcess makes of a Date/Time value, as Java prints it:
// whole days from 1899-12-30 plus the time of day (added also to days before
// it), the time rounded to milliseconds (half to even, from the double's exact
// value); seconds and fractions only when not zero.
std::string JetCheckDateTime(double value) {
    // Truncation toward zero, so -1.25 gives -1 days while the day fraction 0.25 is taken as
    // positive.
    const auto days = static_cast<std::int64_t>(value);
    const double daySeconds = std::fmod(std::fabs(value), 1.0) * 86400.0;
    const double fraction = std::fmod(daySeconds, 1.0);
    // The fraction times 1000 is exact in a long double's 64-bit mantissa.
    const double rounded = static_cast<double>(std::nearbyint(static_cast<long double>(fraction) * 1000.0L));
    // Jackcess keeps the rounded fraction as a double of seconds first.
    const auto millis = static_cast<std::int64_t>(rounded / 1000.0 * 1000.0);
    // Seconds from 1899-12-30, split into days and the second of the day.
    const std::int64_t seconds = days * 86400 + static_cast<std::int64_t>(daySeconds) + millis / 1000;
    const std::int64_t nanos = millis % 1000 * 1000000;
    // Floor division. Tracing -1.25 gives seconds = -86400 + 21600 = -64800; truncation gives 0
    // with a negative remainder, so day becomes -1 and daySecond 21600. That is 06:00 on
    // 1899-12-29.
    const std::int64_t day = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    const std::int64_t daySecond = seconds - day * 86400;
    const engine::CivilDate date = engine::CivilFromJulianDay(day + 2415019); // years 1 to 9999

    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", date.year, date.month, date.day,
                          static_cast<int>(daySecond / 3600), static_cast<int>(daySecond / 60 % 60));
    // Seconds are printed when either seconds or milliseconds are nonzero; milliseconds only when
    // nonzero.
    if (daySecond % 60 != 0 || nanos != 0) {
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ":%02d",
                           static_cast<int>(daySecond % 60));
    }
    if (nanos != 0) {
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%03d",
                      static_cast<int>(nanos / 1000000));
    }
    return text;
}

// A number as Java prints it, read back; false when the text is not one.
template <typename Number> bool SameNumber(Number expected, const std::string& field) {
    char* end = nullptr;
    const Number shown =
        std::is_same_v<Number, float> ? std::strtof(field.c_str(), &end) : std::strtod(field.c_str(), &end);
    // The whole field must parse, so trailing text or an empty field is a mismatch.
    if (field.empty() || end != field.c_str() + field.size()) {
        return false;
    }
    // Bit patterns are compared, so 0 and -0 differ, while any NaN matches any NaN.
    return std::memcmp(&shown, &expected, sizeof shown) == 0 || (std::isnan(shown) && std::isnan(expected));
}

// "  COLUMN <name> <TYPE> length=<n> ...": the name may hold blanks.
std::string JetCheckColumnName(const std::string& line) {
    // The name ends at the last blank before the last " length=", so the type word must not
    // contain blanks: "  COLUMN First name TEXT length=20" gives "First name". Empty when the
    // pattern is absent.
    const std::size_t length = line.rfind(" length=");
    const std::size_t type =
        length == std::string::npos || length == 0 ? length : line.rfind(' ', length - 1);
    const std::size_t start = std::strlen("  COLUMN ");
    return type == std::string::npos || type < start ? std::string() : line.substr(start, type - start);
}

// "  ROW {<name>=<value>, ...}" cut into its values by the column names.
std::vector<std::string> JetCheckRowCells(const std::string& line, const std::vector<std::string>& columns) {
    std::vector<std::string> cells;
    std::size_t at = std::strlen("  ROW {");
    // Each value must be preceded by its column name and '='. Parsing stops at the first mismatch,
    // so a row may yield fewer cells than columns, which the callers' size assertions catch.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (line.compare(at, columns[c].size() + 1, columns[c] + "=") != 0) {
            break;
        }
        at += columns[c].size() + 1;
        std::size_t end = std::string::npos;
        // A quoted value runs to its closing quote, with each backslash skipping the next
        // character, so commas and braces inside it do not end it.
        if (at < line.size() && line[at] == '"') {
            end = at + 1;
            while (end < line.size() && line[end] != '"') {
                end += line[end] == '\\' ? 2 : 1;
            }
            end = std::min(end + 1, line.size());
        } else if (c + 1 < columns.size()) {
            // An unquoted value ends where ", <next name>=" begins. The last one ends at the
            // closing brace.
            end = line.find(", " + columns[c + 1] + "=", at);
        } else if (!line.empty() && line.back() == '}') {
            end = line.size() - 1;
        }
        if (end == std::string::npos) {
            break;
        }
        cells.push_back(line.substr(at, end - at));
        // Skips the ", " separator. Example: "  ROW {a=1, b=\"x, y\"}" yields "1" and "\"x, y\"".
        at = end + 2;
    }
    return cells;
}

} // namespace

// Paths reach child processes as UTF-8.
std::string Native(const std::wstring& path) {
    return Utf8(path);
}

// Each wchar_t is one code point with no validation. U+20AC becomes E2 82 AC, and values from
// 0x10000 up take four bytes.
std::string Utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) {
        const auto c = static_cast<std::uint32_t>(ch);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

MdbReaderTable ReadWithMdbReader(const std::string& path, const std::string& table) {
    MdbReaderTable result;
    const testsupport::ProcessResult run =
        testsupport::RunProcess({"node", TARNWELL_READ_MDB_SCRIPT, path, table});
    result.exitCode = run.exitCode;
    result.errors = run.err;
    std::vector<std::string>* row = nullptr;
    // Header lines may appear in any order. Each "row" line opens a new row whose cells are the
    // following lines; other lines before the first "row" are ignored.
    for (const std::string& line : Split(run.out, '\n')) {
        if (line.rfind("tables ", 0) == 0) {
            result.tables = line.substr(7);
        } else if (line.rfind("columns ", 0) == 0) {
            result.columns = line.substr(8);
        } else if (line.rfind("rowCount ", 0) == 0) {
            // stol throws when the count is not numeric.
            result.rowCount = std::stol(line.substr(9));
        } else if (line == "row") {
            row = &result.rows.emplace_back();
        } else if (row != nullptr) {
            row->push_back(line);
        }
    }
    return result;
}

JetCheckListing ReadWithJetCheck(const std::string& path, bool write) {
    JetCheckListing result;
    // Java writes UTF-8 only in a UTF-8 locale.
    std::vector<std::string> command = {"env", "LC_ALL=C.UTF-8", TARNWELL_JET_CHECK};
    if (write) {
        command.emplace_back("--write");
    }
    command.push_back(path);
    const testsupport::ProcessResult run = testsupport::RunProcess(command);
    result.exitCode = run.exitCode;
    result.errors = run.err;
    // rows points into the map entry of the current TABLE. Rows are kept even for MSys tables,
    // which are left out of tables, and ROW lines before any TABLE are dropped.
    std::vector<std::vector<std::string>>* rows = nullptr;
    std::vector<std::string> columns;
    for (const std::string& line : Split(run.out, '\n')) {
        if (line.rfind("TABLE ", 0) == 0) {
            const std::size_t end = line.rfind(" rows=");
            const std::string name = line.substr(6, end == std::string::npos ? end : end - 6);
            if (name.rfind("MSys", 0) != 0) {
                result.tables.push_back(name);
            }
            rows = &result.rows[name];
            // Column names restart with each table, since ROW lines are cut by the current table's
            // names.
            columns.clear();
        } else if (line.rfind("  COLUMN ", 0) == 0) {
            columns.push_back(JetCheckColumnName(line));
        } else if (line.rfind("  ROW {", 0) == 0 && rows != nullptr) {
            rows->push_back(JetCheckRowCells(line, columns));
        }
        // Checked on every line, including TABLE and ROW lines, so any error report in the listing
        // fails the later empty-errors expectations.
        if (line.find("FAILED") != std::string::npos || line.find("MISMATCH") != std::string::npos ||
            line.find("cannot be opened") != std::string::npos) {
            result.errors += line + "\n";
        }
    }
    return result;
}

bool ReadsWithJetCheck() {
    // Fixed at build time, so the jet-check pass is on or off for the whole test run.
    return TARNWELL_CROSSCHECK_JET_CHECK != 0;
}

MdbToolsTable ReadWithMdbTools(const std::string& path, const std::string& table) {
    MdbToolsTable result;
    const testsupport::ProcessResult tables = testsupport::RunProcess({"mdb-tables", "-1", path});
    const testsupport::ProcessResult schema = testsupport::RunProcess({"mdb-schema", path});
    const testsupport::ProcessResult rows =
        testsupport::RunProcess({"mdb-export", "-H", "-d", "\x1f", "-R", "\x1e", "-Q", "-0", kMdbToolsNull,
                                 "-b", "hex", "-B", "-T", "%Y-%m-%d %H:%M:%S", path, table});
    const testsupport::ProcessResult json = testsupport::RunProcess({"mdb-json", path, table});
    const testsupport::ProcessResult version = testsupport::RunProcess({"mdb-ver", path});
    result.errors = tables.err + schema.err + rows.err + json.err + version.err;
    // The version must match exactly, trailing newline included.
    if (version.out != "JET4\n") {
        result.errors += "mdb-ver: " + version.out;
    }
    // A nonzero exit code from any of the five runs is added to errors, which callers expect to be
    // empty.
    for (const auto* run : {&tables, &schema, &rows, &json, &version}) {
        if (run->exitCode != 0) {
            result.errors += "exit code " + std::to_string(run->exitCode) + "\n";
        }
    }
    result.tables = Split(tables.out, '\n');
    result.schema = schema.out;
    for (const std::string& line : Split(rows.out, '\x1e')) {
        std::vector<std::string> fields = Split(line, '\x1f');
        if (!line.empty() && line.back() == '\x1f') {
            fields.emplace_back(); // getline drops a last empty field
        }
        result.rows.push_back(std::move(fields));
    }
    return result;
}

std::string MdbReaderText(const JetColumn& column, const JetCell& cell) {
    // YesNo comes before the null check, so a null YesNo prints "false".
    if (column.type == JetType::YesNo) {
        return std::holds_alternative<bool>(cell) && std::get<bool>(cell) ? "true" : "false";
    }
    if (std::holds_alternative<std::monostate>(cell)) {
        return "null";
    }
    switch (column.type) {
    case JetType::Currency:
        return "c " + Currency(std::get<std::int64_t>(cell));
    case JetType::Single:
        // The value is narrowed to float and then widened back to double, so the hex shows the
        // single-precision value in double form.
        return "f " + DoubleHex(static_cast<float>(std::get<double>(cell)));
    case JetType::Double:
        return "f " + DoubleHex(std::get<double>(cell));
    case JetType::DateTime:
        // 25569 days separate 1899-12-30 from 1970-01-01, so the result is Unix milliseconds:
        // 25569.5 gives 43200000.
        return "t " + std::to_string(std::llround((std::get<double>(cell) - 25569.0) * 86400000.0));
    case JetType::Text:
    case JetType::Memo:
        return "s " + JsonQuote(std::get<std::wstring>(cell));
    case JetType::Binary:
    case JetType::OleObject: {
        const auto& bytes = std::get<std::vector<std::uint8_t>>(cell);
        return "x " + Hex(bytes.data(), bytes.size());
    }
    default:
        // The remaining types hold their values as int64.
        return "i " + std::to_string(std::get<std::int64_t>(cell));
    }
}

std::string CompareWithMdbTools(const JetColumn& column, const JetCell& cell, const std::string& field) {
    if (column.type == JetType::YesNo) {
        return Diff(std::holds_alternative<bool>(cell) && std::get<bool>(cell) ? "TRUE" : "FALSE", field);
    }
    if (std::holds_alternative<std::monostate>(cell)) {
        return Diff(kMdbToolsNull, field);
    }
    switch (column.type) {
    case JetType::Currency:
        return Diff(Currency(std::get<std::int64_t>(cell)), field);
    case JetType::Single:
    case JetType::Double: {
        // mdbtools prints 16 significant digits of a double, 8 of a single.
        char text[64];
        if (column.type == JetType::Single) {
            std::snprintf(text, sizeof text, "%.8g",
                          static_cast<double>(static_cast<float>(std::get<double>(cell))));
        } else {
            std::snprintf(text, sizeof text, "%.16g", std::get<double>(cell));
        }
        return Diff(text, field);
    }
    case JetType::DateTime: {
        const double value = std::get<double>(cell);
        if (value < 0 || value > 1e6) {
            return {}; // mdbtools prints only dates from 1899-12-30 to about 4637
        }
        // Rounded to whole seconds and shown in UTC: 25569.5 gives 1970-01-01 12:00:00.
        const std::time_t seconds = std::llround((value - 25569.0) * 86400.0);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        return Diff(text, field);
    }
    case JetType::Text:
    case JetType::Memo: {
        std::wstring text = std::get<std::wstring>(cell);
        // mdbtools shows an empty text as its null marker, and that is accepted here.
        if (text.empty() && field == kMdbToolsNull) {
            return {};
        }
        std::string expected;
        for (wchar_t ch : text) {
            // Each character above U+FFFF is expected as two question marks.
            expected += ch > 0xFFFF ? std::string("??") : Utf8(std::wstring(1, ch));
        }
        if (column.type == JetType::Memo && expected.size() > 199999) {
            // mdbtools keeps at most 199,999 bytes, and only whole characters.
            std::size_t cut = 199999;
            // expected[cut] is the first byte dropped; moving back past continuation bytes keeps
            // the prefix ending on a character boundary.
            while (cut > 0 && (static_cast<unsigned char>(expected[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            expected.resize(cut);
        }
        return Diff(expected, field);
    }
    case JetType::Binary: {
        // mdbtools keeps a Binary value only up to its first zero byte.
        const auto& bytes = std::get<std::vector<std::uint8_t>>(cell);
        std::size_t shown = 0;
        while (shown < bytes.size() && bytes[shown] != 0) {
            ++shown;
        }
        // The field is lowercased so hex case does not matter. A value starting with a zero byte,
        // or an empty one, is expected as null.
        return shown == 0 ? Diff(kMdbToolsNull, field) : Diff(Hex(bytes.data(), shown), Lower(field));
    }
    case JetType::OleObject: {
        const auto& bytes = std::get<std::vector<std::uint8_t>>(cell);
        return Diff(Hex(bytes.data(), bytes.size()), Lower(field));
    }
    default:
        return Diff(std::to_string(std::get<std::int64_t>(cell)), field);
    }
}

std::string CompareWithJetCheck(const JetColumn& column, const JetCell& cell, const std::string& field) {
    if (column.type == JetType::YesNo) {
        return Diff(std::holds_alternative<bool>(cell) && std::get<bool>(cell) ? "true" : "false", field,
                    "Jackcess");
    }
    if (std::holds_alternative<std::monostate>(cell)) {
        return Diff("null", field, "Jackcess");
    }
    switch (column.type) {
    case JetType::Byte:
        // Byte values are shown as signed, so 200 is expected as -56.
        return Diff(std::to_string(static_cast<std::int8_t>(std::get<std::int64_t>(cell))), field,
                    "Jackcess");
    case JetType::Currency:
        return Diff(Currency(std::get<std::int64_t>(cell)), field, "Jackcess");
    case JetType::Single: {
        const auto value = static_cast<float>(std::get<double>(cell));
        // The match is by bit pattern; std::to_string serves only the failure message.
        return SameNumber(value, field) ? std::string() : Diff(std::to_string(value), field, "Jackcess");
    }
    case JetType::Double: {
        const double value = std::get<double>(cell);
        return SameNumber(value, field) ? std::string() : Diff(std::to_string(value), field, "Jackcess");
    }
    case JetType::DateTime:
        return Diff(JetCheckDateTime(std::get<double>(cell)), field, "Jackcess");
    case JetType::Text:
    case JetType::Memo:
        return Diff(JetCheckQuote(std::get<std::wstring>(cell)), field, "Jackcess");
    case JetType::Binary:
    case JetType::OleObject: {
        const auto& bytes = std::get<std::vector<std::uint8_t>>(cell);
        // Shows at most 32 bytes. A 40-byte value is expected as "0x" with 64 hex digits and
        // "...(40 bytes)".
        const std::size_t shown = std::min<std::size_t>(bytes.size(), 32);
        return Diff("0x" + Hex(bytes.data(), shown) +
                        (bytes.size() > shown ? "...(" + std::to_string(bytes.size()) + " bytes)" : ""),
                    field, "Jackcess");
    }
    default:
        return Diff(std::to_string(std::get<std::int64_t>(cell)), field, "Jackcess");
    }
}

void ExpectJetCheckReadBack(const std::string& path, const std::vector<WrittenTable>& written,
                            const std::vector<std::string>& tables) {
    // Does nothing unless the jet-check cross-check is built in.
    if (!ReadsWithJetCheck()) {
        return;
    }
    // Jackcess lists the tables by name.
    const auto sorted = [](std::vector<std::string> names) {
        // Sorting is case-insensitive for ASCII only.
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
        return names;
    };
    const JetCheckListing read = ReadWithJetCheck(path);
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_EQ(read.errors, "");
    EXPECT_EQ(read.tables, sorted(tables));
    for (const WrittenTable& table : written) {
        SCOPED_TRACE(table.name);
        const auto listed = read.rows.find(table.name);
        ASSERT_NE(listed, read.rows.end()) << "Jackcess does not list the table";
        ASSERT_EQ(listed->second.size(), table.rows.size());
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            SCOPED_TRACE(table.rows[r].name);
            // Cells are matched by position, so rows and columns must come back in written order.
            ASSERT_EQ(listed->second[r].size(), table.columns.size()) << "record " << r;
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                EXPECT_EQ(CompareWithJetCheck(table.columns[c], table.rows[r].cells[c], listed->second[r][c]),
                          "")
                    << "record " << r << ", column " << Utf8(table.columns[c].name);
            }
        }
    }

    // Jackcess adds a row to every user table and a table of its own.
    JetCheckListing added = ReadWithJetCheck(path, true);
    EXPECT_EQ(added.exitCode, 0) << added.errors;
    EXPECT_EQ(added.errors, "");
    std::vector<std::string> more = tables;
    more.emplace_back("JetCheckAdded");
    EXPECT_EQ(added.tables, sorted(more));
    for (const WrittenTable& table : written) {
        // MSys tables are expected to gain no row.
        const std::size_t rowsAdded = table.name.rfind("MSys", 0) == 0 ? 0 : 1;
        EXPECT_EQ(added.rows[table.name].size(), table.rows.size() + rowsAdded) << table.name;
    }
    EXPECT_EQ(added.rows["JetCheckAdded"], (std::vector<std::vector<std::string>>{{"\"added\""}}));
}

void ExpectReadBack(const std::wstring& path, const std::vector<WrittenTable>& written,
                    std::vector<std::string> tables) {
    // With no list given, the expected table list is the written tables in their written order.
    if (tables.empty()) {
        for (const WrittenTable& table : written) {
            tables.push_back(table.name);
        }
    }
    std::string names;
    for (const std::string& name : tables) {
        // Builds ["a","b"] to match the node reader's tables line. Names are not JSON-escaped, so
        // names with quotes or backslashes would not match.
        names += (names.empty() ? "[\"" : ",\"") + name + "\"";
    }
    for (const WrittenTable& table : written) {
        SCOPED_TRACE(table.name);
        const MdbReaderTable js = ReadWithMdbReader(Native(path), table.name);
        // An ASSERT failure returns from the whole function, skipping the later tables and the
        // jet-check pass.
        ASSERT_EQ(js.exitCode, 0) << js.errors;
        EXPECT_EQ(js.errors, "");
        EXPECT_EQ(js.tables, names + "]");
        EXPECT_EQ(js.rowCount, static_cast<long>(table.rows.size()));
        ASSERT_EQ(js.rows.size(), table.rows.size());

        const MdbToolsTable tools = ReadWithMdbTools(Native(path), table.name);
        EXPECT_EQ(tools.errors, "");
        EXPECT_EQ(tools.tables, tables);
        ASSERT_EQ(tools.rows.size(), table.rows.size());

        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            SCOPED_TRACE(table.rows[r].name);
            ASSERT_EQ(js.rows[r].size(), table.columns.size());
            ASSERT_EQ(tools.rows[r].size(), table.columns.size());
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                SCOPED_TRACE(Utf8(table.columns[c].name));
                EXPECT_EQ(js.rows[r][c], MdbReaderText(table.columns[c], table.rows[r].cells[c]));
                EXPECT_EQ(CompareWithMdbTools(table.columns[c], table.rows[r].cells[c], tools.rows[r][c]),
                          "");
            }
        }
    }
    // Runs last, after both other readers have checked every table.
    ExpectJetCheckReadBack(Native(path), written, tables);
}

void ExpectReadBack(const std::wstring& path, const std::string& table, const std::vector<JetColumn>& columns,
                    const std::vector<NamedRow>& rows, std::vector<std::string> tables) {
    // Wraps one table as a one-element list of written tables.
    ExpectReadBack(path, {{table, columns, rows}}, std::move(tables));
}

} // namespace enginetest
