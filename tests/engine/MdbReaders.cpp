#include "MdbReaders.h"

#include "support/Process.h"

#include <gtest/gtest.h>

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
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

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
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu.%04llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 10000),
                  static_cast<unsigned long long>(magnitude % 10000));
    return text;
}

std::string DoubleHex(double value) {
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes); // little-endian host
    return Hex(bytes, sizeof bytes);
}

std::string Diff(const std::string& expected, const std::string& field) {
    if (expected == field) {
        return {};
    }
    const auto cut = [](const std::string& text) {
        return text.size() > 80 ? text.substr(0, 80) + "..." : text;
    };
    return "expected [" + cut(expected) + "] (" + std::to_string(expected.size()) +
           " bytes), mdbtools shows [" + cut(field) + "] (" + std::to_string(field.size()) + " bytes)";
}

} // namespace

std::string Native(const std::wstring& path) {
    return Utf8(path);
}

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
    for (const std::string& line : Split(run.out, '\n')) {
        if (line.rfind("tables ", 0) == 0) {
            result.tables = line.substr(7);
        } else if (line.rfind("columns ", 0) == 0) {
            result.columns = line.substr(8);
        } else if (line.rfind("rowCount ", 0) == 0) {
            result.rowCount = std::stol(line.substr(9));
        } else if (line == "row") {
            row = &result.rows.emplace_back();
        } else if (row != nullptr) {
            row->push_back(line);
        }
    }
    return result;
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
    if (version.out != "JET4\n") {
        result.errors += "mdb-ver: " + version.out;
    }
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
        return "f " + DoubleHex(static_cast<float>(std::get<double>(cell)));
    case JetType::Double:
        return "f " + DoubleHex(std::get<double>(cell));
    case JetType::DateTime:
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
        if (text.empty() && field == kMdbToolsNull) {
            return {};
        }
        std::string expected;
        for (wchar_t ch : text) {
            expected += ch > 0xFFFF ? std::string("??") : Utf8(std::wstring(1, ch));
        }
        if (column.type == JetType::Memo && expected.size() > 199999) {
            // mdbtools keeps at most 199,999 bytes, and only whole characters.
            std::size_t cut = 199999;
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

void ExpectReadBack(const std::wstring& path, const std::string& table, const std::vector<JetColumn>& columns,
                    const std::vector<NamedRow>& rows, std::vector<std::string> tables) {
    if (tables.empty()) {
        tables = {table};
    }
    const MdbReaderTable js = ReadWithMdbReader(Native(path), table);
    ASSERT_EQ(js.exitCode, 0) << js.errors;
    EXPECT_EQ(js.errors, "");
    std::string names;
    for (const std::string& name : tables) {
        names += (names.empty() ? "[\"" : ",\"") + name + "\"";
    }
    EXPECT_EQ(js.tables, names + "]");
    EXPECT_EQ(js.rowCount, static_cast<long>(rows.size()));
    ASSERT_EQ(js.rows.size(), rows.size());

    const MdbToolsTable tools = ReadWithMdbTools(Native(path), table);
    EXPECT_EQ(tools.errors, "");
    EXPECT_EQ(tools.tables, tables);
    ASSERT_EQ(tools.rows.size(), rows.size());

    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r].name);
        ASSERT_EQ(js.rows[r].size(), columns.size());
        ASSERT_EQ(tools.rows[r].size(), columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(Utf8(columns[c].name));
            EXPECT_EQ(js.rows[r][c], MdbReaderText(columns[c], rows[r].cells[c]));
            EXPECT_EQ(CompareWithMdbTools(columns[c], rows[r].cells[c], tools.rows[r][c]), "");
        }
    }
}

} // namespace enginetest
