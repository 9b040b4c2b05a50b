/*
 * Works out, apart from the writers' code, the values the export tests expect, and checks them
 * against what outside readers give back. WriterValue turns a reader field's text into the Value a
 * writer should hand over for each Target. AccessColumn and AccessCell pass that value through the
 * Jet conversion. ReadDbfColumns parses a written DBF header, and ReadDbfWithDbfread runs the
 * Python script and splits each output line into tokens. CompareDbfValue and CompareCopyValue
 * write the expected value in the script's token form ("s" plus text, "b:" plus hex, or an fnv
 * hash above 4096 bytes) and return an empty string on a match, or else a description of what
 * differs.
 */
#include "ExportTestSupport.h"

#include "dbf/dbFoxBASE.h"
#include "dbf/dbfFoxPro.h"
#include "engine/EngineErrors.h"
#include "engine/SqlStatement.h"
#include "engine/jet/JetDateTime.h"
#include "engine/jet/JetTypeWords.h"
#include "engine/jet/JetValueConversion.h"
#include "platform/CodePage.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>

using engine::Value;

namespace exporttest {

namespace {

// An all-blank or empty text gives L"". Otherwise the result runs from the first to the last
// non-blank character, so L"  ab \r" gives L"ab".
std::wstring Trim(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t\r\n\v\f");
    if (first == std::wstring::npos) {
        return L"";
    }
    return text.substr(first, text.find_last_not_of(L" \t\r\n\v\f") - first + 1);
}

// Gregorian leap rule: 2000-02-29 passes, but 1900-02-29 fails because 1900 is divisible by 100
// and not by 400. Years outside 1..9999 are refused.
bool IsCalendarDay(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Each part is zero-padded, so (987, 3, 5) gives "0987-03-05". Callers pass only days that
// IsCalendarDay accepted, so the year has at most four digits and fits the buffer.
std::wstring Iso(int year, int month, int day) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%04d-%02d-%02d", year, month, day);
    return text;
}

// The readers' date texts: DD/MM/YYYY (Visual FoxPro), MM/DD/YYYY (dBASE).
std::optional<std::wstring> ReaderDate(const std::wstring& text, bool dayFirst) {
    // After trimming, the text must be exactly two, two and four digits, so "1/2/2020" gives
    // nullopt.
    static const std::wregex kDate(LR"((\d\d)/(\d\d)/(\d\d\d\d))");
    std::wsmatch m;
    const std::wstring trimmed = Trim(text);
    if (!std::regex_match(trimmed, m, kDate)) {
        return std::nullopt;
    }
    const int first = std::stoi(m[1]);
    const int second = std::stoi(m[2]);
    const int year = std::stoi(m[3]);
    // "03/04/2021" gives day 3 and month 4 ("2021-04-03") when dayFirst, and "2021-03-04"
    // otherwise.
    const int day = dayFirst ? first : second;
    const int month = dayFirst ? second : first;
    // An impossible day such as "31/02/2021" gives nothing; it is not rolled over into March.
    if (!IsCalendarDay(year, month, day)) {
        return std::nullopt;
    }
    return Iso(year, month, day);
}

// The Visual FoxPro reader's DateTime text: "M/D/Y  h : m : s  AM|PM".
std::optional<std::wstring> ReaderDateTime(const std::wstring& text) {
    // The text is not trimmed, so the two blanks around the time and the " : " separators must
    // match exactly. A negative year matches the pattern but is later refused by IsCalendarDay.
    static const std::wregex kDateTime(LR"((\d+)/(\d+)/(-?\d+)  (\d+) : (\d+) : (\d+)  (AM|PM))");
    std::wsmatch m;
    if (!std::regex_match(text, m, kDateTime)) {
        return std::nullopt;
    }
    const int month = std::stoi(m[1]);
    const int day = std::stoi(m[2]);
    const int year = std::stoi(m[3]);
    int hour = std::stoi(m[4]);
    // Converts to 24-hour time: "3/7/2020  5 : 04 : 09  PM" gives "2020-03-07 17:04:09", and 12 PM
    // stays 12.
    if (m[7] == L"PM" && hour != 12) {
        hour += 12;
    }
    if (!IsCalendarDay(year, month, day) || hour > 23) {
        return std::nullopt;
    }
    wchar_t time[16];
    std::swprintf(time, 16, L" %02d:%02d:%02d", hour, std::stoi(m[5]), std::stoi(m[6]));
    return Iso(year, month, day) + time;
}

// The field text of a General or Picture field is handed to the reader's block read. A length of
// zero or less, or a reader of another class, gives an empty vector.
std::vector<std::uint8_t> BlockBytes(DbfBaseClass& reader, const std::wstring& text) {
    MemoBlockBuffer buffer;
    std::int64_t length = 0;
    if (auto* fox = dynamic_cast<dbfFoxPro*>(&reader)) {
        length = fox->ReadFptMemoBlock(text, buffer);
    } else if (auto* base = dynamic_cast<dbFoxBASE*>(&reader)) {
        length = base->ReadDbtMemoBlock(text, buffer);
    }
    return length > 0 ? buffer.Release(static_cast<std::size_t>(length)) : std::vector<std::uint8_t>();
}

// Chooses the memo read by the reader's dynamic class; any other reader gives no bytes.
std::vector<std::uint8_t> MemoBytes(DbfBaseClass& reader, int record, int field) {
    if (auto* fox = dynamic_cast<dbfFoxPro*>(&reader)) {
        return fox->ReadMemoBytes(record, field);
    }
    if (auto* base = dynamic_cast<dbFoxBASE*>(&reader)) {
        return base->ReadMemoBytes(record, field);
    }
    return {};
}

// Lowercase, two digits per byte, high nibble first: {0x0A, 0xFF} gives "0aff".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The script's hash of a long value: its length (characters or bytes) and
// the FNV-1a hash of its bytes.
std::string Fnv(std::size_t length, const std::string& bytes) {
    // Each byte is XORed into the hash and then multiplied, wrapping modulo 2^64. The length is
    // passed separately because the hashed bytes may be the UTF-8 form of a longer latin1 text,
    // while the printed length is the character count.
    std::uint64_t value = 0xCBF29CE484222325ull;
    for (const char c : bytes) {
        value = (value ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return "fnv:" + std::to_string(length) + ":" + text;
}

// What the script prints for a text or bytes value (longer ones as a hash).
std::string ScriptText(const std::string& bytes) {
    // Texts over 4096 bytes are compared as a hash, to match the script's output.
    if (bytes.size() > 4096) {
        std::string utf8; // the latin1 characters as UTF-8, as the script hashes them
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                utf8 += c;
            } else {
                // Byte 0xE9 becomes 0xC3 0xA9. The length given to Fnv stays the latin1 byte
                // count, which equals the character count.
                utf8 += static_cast<char>(0xC0 | b >> 6);
                utf8 += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return Fnv(bytes.size(), utf8);
    }
    // The "s" prefix matches the form Token gives to JSON strings.
    return "s" + bytes;
}

std::string ScriptBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > 4096) {
        // Bytes are hashed as they are, with no UTF-8 step, unlike ScriptText.
        return Fnv(bytes.size(), std::string(bytes.begin(), bytes.end()));
    }
    return "b:" + Hex(bytes);
}

// Only a plain decimal with an optional sign and exponent is accepted, so "None", "True", "inf" or
// "0x10" give nullopt, even though strtod alone would read some of them. " -1.5e3 " gives -1500;
// "5." and ".5" pass, but "." does not.
std::optional<double> Number(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const std::string trimmed = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    static const std::regex kNumber(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    if (!std::regex_match(trimmed, kNumber)) {
        return std::nullopt;
    }
    return std::strtod(trimmed.c_str(), nullptr);
}

std::string Narrow(const std::wstring& text, int codePage) {
    // Gives the bytes of the text in the given code page, the form that is compared with dbfread's
    // latin1 tokens.
    return platform::CodePage::FromWide(text, codePage);
}

std::string Differs(const std::string& expected, const std::string& got) {
    if (expected == got) {
        return {};
    }
    // Each side is cut to 80 characters plus "..." so that long memo values keep failure messages
    // short.
    const auto cut = [](const std::string& t) { return t.size() > 80 ? t.substr(0, 80) + "..." : t; };
    return "expected [" + cut(expected) + "], dbfread gave [" + cut(got) + "]";
}

// Reads one token of a dbf_readback.py line at pos: a JSON string (its
// characters are latin1, so each one a byte) or a bare token.
std::string Token(const std::string& line, std::size_t& pos) {
    std::string token;
    // A bare token runs to the next " | " or to the end of the line, and pos moves past that
    // separator, or to the line's end.
    if (line[pos] != '"') {
        const std::size_t end = line.find(" | ", pos);
        token = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? line.size() : end + 3;
        return token;
    }
    std::string bytes;
    std::size_t i = pos + 1;
    const auto put = [&bytes](unsigned code) {
        // Only latin1 characters occur: one byte each.
        bytes += static_cast<char>(code & 0xFF);
    };
    while (i < line.size() && line[i] != '"') {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\\') {
            const char e = line[i + 1];
            switch (e) {
            case 'n':
                put('\n');
                break;
            case 't':
                put('\t');
                break;
            case 'r':
                put('\r');
                break;
            case 'b':
                put('\b');
                break;
            case 'f':
                put('\f');
                break;
            case 'u':
                put(static_cast<unsigned>(std::stoul(line.substr(i + 2, 4), nullptr, 16)));
                // The four hex digits are skipped here; the i += 2 below skips the backslash and
                // the 'u'.
                i += 4;
                break;
            default:
                // Escaped quotes, backslashes and slashes stand for themselves.
                put(static_cast<unsigned char>(e));
            }
            i += 2;
        } else if (c >= 0xC0) { // a two-byte UTF-8 sequence of a latin1 character
            // A lead byte of 0xC0 or above joins the next byte: 0xC3 0xA9 gives 0xE9.
            put(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(line[i + 1]) & 0x3Fu));
            i += 2;
        } else {
            put(c);
            ++i;
        }
    }
    // Steps past the closing quote, then past the " | " separator if one follows, so the caller's
    // loop starts at the next token.
    pos = i + 1;
    if (line.compare(pos, 3, " | ") == 0) {
        pos += 3;
    }
    return "s" + bytes;
}

} // namespace

std::optional<Value> WriterValue(DbfBaseClass& reader, Target target, int record, int field) {
    // The field letter chooses the rule. The memo, logical and General/Picture cases return early,
    // so the blank checks at the end apply only to the other letters.
    const char letter = reader.m_fields[static_cast<std::size_t>(field)].type;
    std::wstring text = reader.GetFieldText(record, field);
    auto* fox = dynamic_cast<dbfFoxPro*>(&reader);
    const bool foxPro = fox != nullptr;
    std::optional<Value> value;
    switch (letter) {
    case 'M': {
        // Every stored byte: as the code page's text in Access, as bytes in a DBF memo.
        std::vector<std::uint8_t> bytes = MemoBytes(reader, record, field);
        // Access always gets a text value for a memo, even an empty one; the DBF targets get
        // nothing for an empty memo.
        if (target == Target::Access) {
            return Value::MakeText(platform::CodePage::ToWide(std::string(bytes.begin(), bytes.end())));
        }
        if (!bytes.empty()) {
            value = Value::MakeBytes(std::move(bytes));
        }
        return value;
    }
    case 'C':
        // Only a Visual FoxPro reader saved to Visual FoxPro re-reads the text, replacing the
        // reader's text.
        if (target == Target::VisualFoxPro && fox != nullptr) {
            // Leading blanks kept, the trailing ones (padding) dropped.
            fox->GetCharacterText(record, field, reader.m_nShiftStartRecord, reader.m_nShiftBytes, text);
        }
        value = Value::MakeText(text);
        break;
    case 'L': {
        const std::wstring letterText = Trim(text);
        // Case-insensitive: T or Y gives "1", F or N gives "0", and anything else, such as blank
        // or "?", gives nothing, with no blank check.
        if (letterText.size() == 1 && std::wstring(L"TtYy").find(letterText[0]) != std::wstring::npos) {
            value = Value::MakeText(L"1");
        } else if (letterText.size() == 1 &&
                   std::wstring(L"FfNn").find(letterText[0]) != std::wstring::npos) {
            value = Value::MakeText(L"0");
        }
        return value;
    }
    case 'D':
        // Visual FoxPro readers give day-first dates and the others month-first ones; an
        // unreadable date leaves the value unset.
        if (const auto date = ReaderDate(text, foxPro)) {
            value = Value::MakeText(*date);
        }
        break;
    case 'T':
        // For non-FoxPro readers, the text of a 'T' field passes through unchanged.
        if (!foxPro) {
            value = Value::MakeText(text);
        } else if (const auto dateTime = ReaderDateTime(text)) {
            value = Value::MakeText(*dateTime);
        }
        break;
    case 'G':
    case 'P': {
        std::vector<std::uint8_t> bytes = BlockBytes(reader, text);
        // The dBASE target keeps a field whose reference text is non-empty even when its block
        // gave no bytes (an empty bytes value); the other targets drop empty blocks.
        if (target == Target::Dbase && !text.empty()) {
            return Value::MakeBytes(std::move(bytes));
        }
        if (!bytes.empty()) {
            value = Value::MakeBytes(std::move(bytes));
        }
        return value;
    }
    default:
        value = Value::MakeText(text);
    }
    // Visual FoxPro: a value whose text trims to empty, such as a Character field of blanks,
    // becomes nothing.
    if (value && target == Target::VisualFoxPro && Trim(value->Text()).empty()) {
        return std::nullopt;
    }
    // dBASE: only an empty reader text gives nothing, and a text of blanks stays a value.
    if (value && target == Target::Dbase && text.empty()) {
        return std::nullopt;
    }
    return value;
}

engine::jet::JetCell AccessCell(const engine::jet::JetColumn& column, const std::optional<Value>& value) {
    if (value) {
        try {
            // An EngineError means Jet refuses the value; the cell then gets the conversion of a
            // null, the same as a missing value.
            return engine::jet::ConvertForJet(column, *value);
        } catch (const engine::EngineError&) {
            // refused: the column stays unset
        }
    }
    return engine::jet::ConvertForJet(column, Value::MakeNull());
}

engine::jet::JetColumn AccessColumn(const std::wstring& name, const std::wstring& typeWord) {
    engine::SqlColumnDefinition definition;
    definition.name = name;
    definition.typeWord = typeWord;
    // value() throws when JetColumnFor has no column for the type word, which fails the calling
    // test.
    return engine::jet::JetColumnFor(definition).value();
}

std::vector<DbfColumnInfo> ReadDbfColumns(const std::string& path) {
    const std::string bytes = testsupport::ReadWholeFile(path);
    std::vector<DbfColumnInfo> columns;
    // Field descriptors are 32 bytes each, after the 32-byte table header, and end at the 0x0D
    // terminator or at the end of the file. The name is up to 11 bytes and zero-padded; the type
    // is at byte 11, the length at 16 and the decimals at 17.
    for (std::size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32) {
        const char* name = bytes.data() + at;
        DbfColumnInfo column{std::string(name, ::strnlen(name, 11)), bytes[at + 11],
                             static_cast<unsigned char>(bytes[at + 16]),
                             static_cast<unsigned char>(bytes[at + 17])};
        // Type '0' is the hidden _NullFlags field, which dbfread does not list as a column.
        if (column.type != '0') {
            columns.push_back(column);
        }
    }
    return columns;
}

DbfReadBack ReadDbfWithDbfread(const std::string& path) {
    const testsupport::ProcessResult run = testsupport::RunProcess(
        {"/usr/bin/python3", TARNWELL_CROSSCHECK_DIR "/dbf_readback.py", path, "latin1"});
    DbfReadBack result;
    result.exitCode = run.exitCode;
    result.errors = run.err;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines starting with "ERROR " are added to errors. Every other line, an empty one too,
        // becomes one row of tokens.
        if (line.rfind("ERROR ", 0) == 0) {
            result.errors += line;
            continue;
        }
        std::vector<std::string>& row = result.rows.emplace_back();
        for (std::size_t pos = 0; pos < line.size();) {
            row.push_back(Token(line, pos));
        }
    }
    return result;
}

std::string CompareDbfValue(const DbfColumnInfo& column, const std::optional<Value>& value,
                            const std::string& got, int codePage) {
    const bool none = !value;
    const bool bytes = value && value->GetKind() == Value::Kind::Bytes;
    // Text values are turned into code-page bytes; bytes values and a missing value leave text
    // empty.
    const std::string text = value && !bytes ? Narrow(value->Text(), codePage) : std::string();
    switch (column.type) {
    case 'C': {
        std::string expected = text;
        // Trailing blanks are dropped. For an all-blank text, find_last_not_of gives npos, and
        // npos + 1 wraps to 0, which erases everything.
        expected.erase(expected.find_last_not_of(' ') + 1);
        if (expected.size() > static_cast<std::size_t>(column.length)) {
            // A text longer than the column, even without its trailing blanks, is expected as the
            // empty text "s".
            expected.clear(); // longer than the column even without its blanks: refused
        }
        return Differs(ScriptText(expected), got);
    }
    case 'V':
        return Differs(ScriptText(text), got);
    case 'N':
    case 'F':
    case 'B':
    case 'Y':
    case 'I': {
        // A missing value, or a text that is not a number, is expected as no value.
        const std::optional<double> expected = none ? std::nullopt : Number(text);
        if (!expected) {
            // No value: blank, or the zero that binary columns hold for it.
            const std::optional<double> zero = Number(got);
            const bool binary = column.type == 'B' || column.type == 'Y' || column.type == 'I';
            // "None" always passes. For the binary types 'B', 'Y' and 'I', a zero passes too, so
            // an 'I' column giving "0" for no value passes.
            return got == "None" || (binary && zero && *zero == 0) ? std::string() : Differs("None", got);
        }
        const std::optional<double> number = Number(got);
        // The texts are compared as doubles, not as strings, so "1.50" and "1.5" match.
        return number && *number == *expected ? std::string() : Differs(text, got);
    }
    case 'L':
        // "1" is expected as True, and any other present text as False.
        return Differs(none ? "None" : text == "1" ? "True" : "False", got);
    case 'D':
        return Differs(none ? "None" : text, got);
    case 'T': {
        std::string expected = none ? "None" : text;
        if (!none && expected.size() > 10) {
            // The blank between date and time becomes 'T': "2020-03-07 17:04:09" gives
            // "2020-03-07T17:04:09". A plain date of 10 characters stays unchanged.
            expected[10] = 'T';
        }
        return Differs(expected, got);
    }
    case 'M':
        if (none || (!bytes && text.empty())) {
            // An empty or missing memo passes as either "None" or the empty text "s".
            return got == "None" || got == "s" ? std::string() : Differs("None", got);
        }
        // A memo column's bytes are stored as text, which dbfread gives back.
        return Differs(ScriptText(bytes ? std::string(value->Bytes().begin(), value->Bytes().end()) : text),
                       got);
    case 'G':
    case 'P':
    case 'Q':
        if (none || (bytes && value->Bytes().empty())) {
            // An empty or missing binary value passes as "None" or an empty "b:". A text value is
            // expected as the hex of its code-page bytes.
            return got == "None" || got == "b:" ? std::string() : Differs("None", got);
        }
        return Differs(bytes ? ScriptBytes(value->Bytes())
                             : ScriptBytes(std::vector<std::uint8_t>(text.begin(), text.end())),
                       got);
    default:
        // An unknown column type returns a message, so the check fails.
        return std::string("no rule for a column of type ") + column.type;
    }
}

std::string CompareCopyValue(const engine::jet::JetColumn& column, const engine::jet::JetCell& cell,
                             const DbfColumnInfo& copy, const std::string& got, int codePage) {
    using engine::jet::JetType;
    // Numbers may come as Numeric values or as the text of a Character column.
    const std::string number = got.rfind('s', 0) == 0 ? got.substr(1) : got;
    // The cell's alternatives are tried in turn; a cell that is none of the earlier ones is read
    // as a double.
    if (std::holds_alternative<std::monostate>(cell)) {
        // An empty cell passes as "None", an empty text or empty bytes.
        return got == "None" || got == "s" || got == "b:" ? std::string() : Differs("no value", got);
    }
    if (const auto* yes = std::get_if<bool>(&cell)) {
        return Differs(*yes ? "True" : "False", got);
    }
    if (const auto* text = std::get_if<std::wstring>(&cell)) {
        std::string bytes = Narrow(*text, codePage);
        if (copy.type == 'C') {
            // Character columns are expected without trailing blanks. Empty text in other columns
            // passes as "None" or "s".
            bytes.erase(bytes.find_last_not_of(' ') + 1);
        } else if (bytes.empty()) {
            return got == "None" || got == "s" ? std::string() : Differs("no value", got);
        }
        return Differs(ScriptText(bytes), got);
    }
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&cell)) {
        return bytes->empty() && (got == "None" || got == "b:") ? std::string()
                                                                : Differs(ScriptBytes(*bytes), got);
    }
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        // Currency is kept as an integer scaled by 10000, so 123450 is expected as 12.345.
        const double expected = column.type == JetType::Currency ? static_cast<double>(*whole) / 10000
                                                                 : static_cast<double>(*whole);
        const std::optional<double> value = Number(number);
        return value && *value == expected ? std::string() : Differs(std::to_string(expected), got);
    }
    const double value = std::get<double>(cell);
    // A DateTime copied into a column other than Numeric is compared as date text; in a Numeric
    // column its double is compared as a number below.
    if (column.type == JetType::DateTime && copy.type != 'N') {
        const std::optional<engine::DateTimeValue> date = engine::jet::FromJetDate(value);
        if (!date) {
            return Differs("a date in the calendar", got);
        }
        char text[40];
        const int ms = date->millisecond;
        int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->date.year, date->date.month,
                              date->date.day);
        // A Date column is expected as the bare ISO date token, with no "s" prefix.
        if (copy.type == 'D') {
            return Differs(text, got);
        }
        // Milliseconds of the day are split: 45296789 gives 12:34:56, and the remainder 789 adds
        // ".789".
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %02d:%02d:%02d",
                           ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
        if (ms % 1000 != 0) {
            std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%03d", ms % 1000);
        }
        // Date and time are stored as text, so the expected token has the "s" prefix.
        return Differs("s" + std::string(text), got);
    }
    const std::optional<double> parsed = Number(number);
    return parsed && *parsed == value ? std::string() : Differs(std::to_string(value), got);
}

std::intptr_t RecordingTarget::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                    const std::wstring&) {
    // Records message, wParam and lParam for each call; the text is not kept, and every call
    // returns 0.
    messages.push_back({message, wParam, lParam});
    return 0;
}

} // namespace exporttest
