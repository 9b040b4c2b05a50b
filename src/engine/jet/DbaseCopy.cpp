/*
 * Copies a Jet table into a new dBASE table in two passes over its rows. The first pass folds each
 * column's non-NULL values into a ColumnStats. Decide turns each ColumnStats into a ColumnPlan,
 * and TypeWord turns the plans into a CREATE TABLE statement that the dBASE database executes. The
 * second pass reads the rows again and adds each one through a Recordset, with ValueFor converting
 * each cell into the text, bytes or NULL its plan expects. Stop is checked before each row in both
 * passes, and refused values and rows are counted instead of ending the copy.
 */
#include "DbaseCopy.h"

#include "JetDateTime.h"
#include "engine/Database.h"
#include "engine/DigitText.h"
#include "engine/EngineErrors.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::jet {

namespace {

// This is the widest Character field; text needing more bytes goes to Memo.
constexpr std::size_t kMaxCharacter = 254;
// This is the longest plain form a Numeric field takes, sign and decimal point included.
constexpr std::size_t kMaxNumericDigits = 20;

// What a first pass over a column's values finds out.
struct ColumnStats {
    // The starting widths of 1 give a column that holds only NULLs a field width of 1.
    std::size_t textBytes = 1;       // Text: the longest value in the code page
    std::size_t integerWidth = 1;    // numbers in plain digits: sign and integer digits
    std::size_t decimals = 0;        // numbers in plain digits: fraction digits
    bool plainNumbers = true;        // every number has a plain form of at most 20 characters
    std::size_t numberTextWidth = 1; // numbers in their shortest form
    bool anyTime = false;            // dates: a time of day
    bool outsideCalendar = false;    // dates: a value outside the years 1 to 9999
};

// How a column goes into the dBASE table.
struct ColumnPlan {
    enum class Kind { Character, Numeric, NumberText, Date, DateTime, Logical, Memo, Object };
    Kind kind = Kind::Character;
    std::size_t width = 1;    // Character and NumberText: bytes; Numeric: characters
    std::size_t decimals = 0; // Numeric
};

// A number's or date's text in ASCII, built in place.
struct ShortText {
    // The buffer holds the plain-digit form of any finite double: the largest needs 309 integer
    // digits, and the smallest subnormal needs more than 320 characters.
    char data[400];
    std::size_t size = 0;

    std::size_t Find(char c) const {
        const char* found = std::find(data, data + size, c);
        // Returns npos when the character is absent, which FitNumber tests for.
        return found == data + size ? std::wstring::npos : static_cast<std::size_t>(found - data);
    }
    std::wstring Wide() const { return std::wstring(data, data + size); }
};

// The shortest text that reads back as the same double: plain digits when
// `fixed`, else whichever form is shorter.
void DoubleText(double value, bool fixed, ShortText& text) {
    const auto result =
        fixed ? std::to_chars(text.data, text.data + sizeof text.data, value, std::chars_format::fixed)
              : std::to_chars(text.data, text.data + sizeof text.data, value);
    // The text is not null-terminated; size alone bounds it.
    text.size = static_cast<std::size_t>(result.ptr - text.data);
}

// Whole numbers in digits; currency with its four decimals.
void WholeText(const JetColumn& column, std::int64_t whole, ShortText& text) {
    if (column.type != JetType::Currency) {
        text.size = static_cast<std::size_t>(PutZeroPadded(text.data, whole, 1) - text.data);
        return;
    }
    // The magnitude is negated in unsigned arithmetic, so the most negative int64 does not
    // overflow.
    const bool negative = whole < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(whole) + 1 : static_cast<std::uint64_t>(whole);
    char* end = text.data;
    if (negative) {
        *end++ = '-';
    }
    // Currency counts ten-thousandths: -123456 gives magnitude 123456 and is written as -12.3456.
    end = std::to_chars(end, text.data + sizeof text.data, magnitude / 10000).ptr;
    *end++ = '.';
    // The fraction always takes four digits; a remainder of 500 is written as 0500.
    end = PutZeroPadded(end, static_cast<long long>(magnitude % 10000), 4);
    text.size = static_cast<std::size_t>(end - text.data);
}

std::wstring DateText(const DateTimeValue& value, bool withTime) {
    char buffer[64];
    char* end = PutIsoDate(buffer, value.date);
    if (withTime) {
        const int ms = value.millisecond;
        *end++ = ' ';
        end = PutTimeOfDay(end, ms);
        // Whole seconds get no fraction; otherwise it takes three digits, so 500 ms past a second
        // is written as .500.
        if (ms % 1000 != 0) {
            *end++ = '.';
            end = PutZeroPadded(end, ms % 1000, 3);
        }
    }
    return std::wstring(buffer, end);
}

// The number as the text a Numeric column takes; false when the column must hold text.
bool NumberText(const JetColumn& column, const JetCell& cell, ShortText& text) {
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        WholeText(column, *whole, text);
        return true;
    }
    const double value = std::get<double>(cell);
    // NaN and infinities have no digit form, so the column has to fall back to text.
    if (!std::isfinite(value)) {
        return false;
    }
    // Single values are first rounded to float precision, as the row stores them.
    DoubleText(column.type == JetType::Single ? static_cast<float>(value) : value, true, text);
    // A plain form longer than 20 characters cannot go into a Numeric field; 1e25 needs 26 digits.
    return text.size <= kMaxNumericDigits;
}

void NumberAsText(const JetColumn& column, const JetCell& cell, ShortText& text) {
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        WholeText(column, *whole, text);
        return;
    }
    const double value = std::get<double>(cell);
    // Shortest form, plain or scientific: 1e25 becomes 1e+25.
    DoubleText(column.type == JetType::Single ? static_cast<float>(value) : value, false, text);
}

bool IsNumber(JetType type) {
    switch (type) {
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
        return true;
    default:
        return false;
    }
}

void FitNumber(ColumnStats& stats, const JetColumn& column, const JetCell& cell) {
    ShortText text;
    if (NumberText(column, cell, text)) {
        // From -12.3456, the integer width is 3 (sign included) and the decimals are 4.
        const std::size_t point = text.Find('.');
        stats.integerWidth = std::max(stats.integerWidth, point == std::wstring::npos ? text.size : point);
        stats.decimals = std::max(stats.decimals, point == std::wstring::npos ? 0 : text.size - point - 1);
    } else {
        // One value without a usable plain form moves the whole column to NumberText.
        stats.plainNumbers = false;
    }
    if (!std::holds_alternative<std::int64_t>(cell)) {
        NumberAsText(column, cell, text); // whole numbers have one text, just written
    }
    // The shortest-form width is tracked for every value, since a later value may still force
    // NumberText.
    stats.numberTextWidth = std::max(stats.numberTextWidth, text.size);
}

void Fit(ColumnStats& stats, const JetColumn& column, const JetCell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) {
        return;
    }
    if (column.type == JetType::Text) {
        // The width counts code-page bytes, not characters, because Character widths are in bytes.
        stats.textBytes =
            std::max(stats.textBytes, platform::CodePage::FromWide(std::get<std::wstring>(cell)).size());
    } else if (column.type == JetType::DateTime) {
        const std::optional<DateTimeValue> date = FromJetDate(std::get<double>(cell));
        // One date that FromJetDate cannot place keeps the whole column as day numbers.
        stats.outsideCalendar = stats.outsideCalendar || !date;
        stats.anyTime = stats.anyTime || (date && date->millisecond != 0);
        FitNumber(stats, column, cell); // in case the day numbers must be kept instead
    } else if (IsNumber(column.type)) {
        FitNumber(stats, column, cell);
    }
}

ColumnPlan Decide(const JetColumn& column, const ColumnStats& stats) {
    switch (column.type) {
    case JetType::Text:
        if (stats.textBytes > kMaxCharacter) {
            return {ColumnPlan::Kind::Memo, 0, 0};
        }
        return {ColumnPlan::Kind::Character, stats.textBytes, 0};
    case JetType::Memo:
        return {ColumnPlan::Kind::Memo, 0, 0};
    case JetType::YesNo:
        return {ColumnPlan::Kind::Logical, 0, 0};
    case JetType::Binary:
    case JetType::OleObject:
        return {ColumnPlan::Kind::Object, 0, 0};
    case JetType::DateTime:
        // A column is DateTime as soon as one value has a time of day; otherwise it is Date.
        if (!stats.outsideCalendar) {
            return {stats.anyTime ? ColumnPlan::Kind::DateTime : ColumnPlan::Kind::Date, 0, 0};
        }
        break; // kept as day numbers
    default:
        break;
    }
    // Numbers and out-of-calendar dates arrive here.
    if (!stats.plainNumbers) {
        return {ColumnPlan::Kind::NumberText, stats.numberTextWidth, 0};
    }
    // The width adds integer digits, decimal point and decimals: integerWidth 3 and 4 decimals
    // give Numeric(8,4).
    const std::size_t width = stats.integerWidth + (stats.decimals > 0 ? stats.decimals + 1 : 0);
    return {ColumnPlan::Kind::Numeric, width, stats.decimals};
}

std::wstring TypeWord(const ColumnPlan& plan) {
    switch (plan.kind) {
    case ColumnPlan::Kind::Character:
    case ColumnPlan::Kind::NumberText:
        return L"Character(" + std::to_wstring(plan.width) + L")";
    case ColumnPlan::Kind::Numeric:
        return L"Numeric(" + std::to_wstring(plan.width) + L"," + std::to_wstring(plan.decimals) + L")";
    case ColumnPlan::Kind::Date:
        return L"Date";
    case ColumnPlan::Kind::DateTime:
        return L"DateTime";
    case ColumnPlan::Kind::Logical:
        return L"Logical";
    case ColumnPlan::Kind::Memo:
        return L"Memo";
    case ColumnPlan::Kind::Object:
        return L"OleObject";
    }
    // This is reached only for a kind outside the enum; it keeps every path returning a value.
    return L"Memo";
}

Value ValueFor(const ColumnPlan& plan, const JetColumn& column, const JetCell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) {
        return Value::MakeNull();
    }
    // Text, memo, binary and Yes/No cells are converted by their variant alone, whatever the plan.
    if (const auto* text = std::get_if<std::wstring>(&cell)) {
        return Value::MakeText(*text);
    }
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&cell)) {
        return Value::MakeBytes(*bytes);
    }
    if (const auto* yes = std::get_if<bool>(&cell)) {
        // Logical fields take T and F.
        return Value::MakeText(*yes ? L"T" : L"F");
    }
    if (plan.kind == ColumnPlan::Kind::Date || plan.kind == ColumnPlan::Kind::DateTime) {
        // Decide picks Date or DateTime only when every date was inside the calendar, so
        // FromJetDate has a value here.
        return Value::MakeText(
            DateText(*FromJetDate(std::get<double>(cell)), plan.kind == ColumnPlan::Kind::DateTime));
    }
    ShortText text;
    if (plan.kind == ColumnPlan::Kind::Numeric) {
        NumberText(column, cell, text); // every value of a Numeric column has its plain form
    } else {
        // NumberText columns take each value in its shortest form.
        NumberAsText(column, cell, text);
    }
    return Value::MakeText(text.Wide());
}

// The brackets let names with spaces or reserved words pass through the SQL text.
std::wstring Bracketed(const std::wstring& name) {
    return L"[" + name + L"]";
}

// Leaves a pass over the rows when Stop was asked for.
struct StopSeen {};

void StopIfAsked(const std::function<bool()>& stopRequested) {
    // An empty function counts as never asking to stop.
    if (stopRequested && stopRequested()) {
        // Throwing is how each pass leaves ReadRows early; both passes catch it.
        throw StopSeen{};
    }
}

} // namespace

void CopyTableToDbase(JetFile& file, JetFile::TableId table, const std::wstring& folder,
                      const std::wstring& name, const std::function<bool()>& stopRequested) {
    const std::vector<JetColumn>& columns = file.Definition(table).Columns();
    std::vector<ColumnStats> stats(columns.size());
    try {
        file.ReadRows(
            table,
            [&](const std::vector<JetCell>& row) {
                StopIfAsked(stopRequested);
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    Fit(stats[i], columns[i], row[i]);
                }
            },
            false);
    } catch (const StopSeen&) {
        // At this point the dBASE table does not exist yet, so nothing has to be undone.
        throw DaoError(dao::kOperationCanceled,
                       "stopped before the dBASE table was made; nothing was copied");
    }
    std::vector<ColumnPlan> plans;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        plans.push_back(Decide(columns[i], stats[i]));
    }

    // For example, this builds Create TABLE [t]([a] Character(5),[b] Numeric(8,4)).
    std::wstring create = L"Create TABLE  " + Bracketed(name) + L"(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        create += (i == 0 ? L"" : L",") + Bracketed(columns[i].name) + L" " + TypeWord(plans[i]);
    }
    create += L")";

    const std::unique_ptr<Database> dbase = OpenDbaseFolder(folder, false, false);
    // This raises the dBASE error when the table cannot be made, so no rows are copied then.
    dbase->Execute(create);
    std::unique_ptr<Recordset> target = dbase->OpenRecordset(L"SELECT * FROM " + Bracketed(name));
    std::size_t leftOut = 0;
    std::uint32_t visited = 0; // rows taken before Stop
    bool stopped = false;
    try {
        file.ReadRows(table, [&](const std::vector<JetCell>& row) {
            StopIfAsked(stopRequested);
            // The row is counted before AddNew, so a refused row still counts as visited.
            ++visited;
            try {
                target->AddNew();
            } catch (const DaoError&) {
                // A refused AddNew skips the row's fields and its Update.
                ++leftOut;
                return;
            }
            for (std::size_t i = 0; i < columns.size(); ++i) {
                // NULL cells are left unset on the new record.
                if (std::holds_alternative<std::monostate>(row[i])) {
                    continue;
                }
                try {
                    target->SetFieldValue(columns[i].name, ValueFor(plans[i], columns[i], row[i]));
                } catch (const DaoError&) {
                    // A refused value is counted, and the row still goes on to Update.
                    ++leftOut;
                }
            }
            try {
                target->Update();
            } catch (const DaoError&) {
                ++leftOut;
            }
        });
    } catch (const StopSeen&) {
        // Stopping here keeps the rows already added; the error is raised only after both Close
        // calls.
        stopped = true;
    }
    // Both are closed before any error is thrown, so the rows written so far stay in the table.
    target->Close();
    dbase->Close();
    if (stopped) {
        throw DaoError(dao::kOperationCanceled, "stopped after " + std::to_string(visited) + " of " +
                                                    std::to_string(file.RowCount(table)) +
                                                    " rows; the dBASE table holds those rows");
    }
    // The count mixes values and rows, so one row can add to it several times.
    if (leftOut > 0) {
        throw DaoError(dao::kConversionError,
                       std::to_string(leftOut) + " values or rows could not be copied into the dBASE table");
    }
}

} // namespace engine::jet
