// The reader's operations that name and describe what the writers create:
// column names, CREATE TABLE texts, the Access type map and the database
// paths. They open no file and show nothing.

#include "DbfBaseClass.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/PathRules.h"

#include <algorithm>

namespace {

// The bytes of a column name that count when names are compared and when a suffix is fitted.
constexpr std::size_t kDbfNameBytes = 10;
// The longest Character field, in bytes, that still becomes an Access "text" column.
constexpr int kAccessTextLength = 255;

// Checked before each column, so clearing the run flag ends the loops over the fields early,
// keeping the names built so far.
bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

std::wstring AsciiUpper(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    return text;
}

// The longest start of name that takes at most `bytes` bytes in the process
// code page, cut between characters.
std::wstring CutToBytes(const std::wstring& name, std::size_t bytes) {
    std::size_t length = name.size();
    // Drops one character at a time from the end and encodes again until the bytes fit; an empty
    // name, or a budget of 0, gives "".
    while (length > 0 &&
           platform::CodePage::FromWide(std::wstring_view(name).substr(0, length)).size() > bytes) {
        --length;
    }
    return name.substr(0, length);
}

// What makes two column names the same in a DBF table: the name as cut to a
// descriptor's 10 bytes, letter case aside.
std::wstring NameKey(const std::wstring& name) {
    return AsciiUpper(CutToBytes(name, kDbfNameBytes));
}

} // namespace

std::vector<std::wstring> DbfBaseClass::GetColumnNames() {
    std::vector<std::wstring> names;
    // The system column's key is taken from the start, so a field named _NullFlags in any letter
    // case is renamed like a repeat.
    std::vector<std::wstring> taken{NameKey(L"_NullFlags")};
    // A negative field count gives no columns; a count above the descriptors held is cut to them.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_nFieldCount, 0)), m_fields.size());
    for (std::size_t i = 0; i < count && ProcessRunning(); ++i) {
        std::wstring name = CleanJetName(m_fields[i].NameText());
        if (name.empty()) {
            name = L"Field_" + std::to_wstring(i);
        }
        std::wstring candidate = name;
        // Each try cuts the field's own name, not the last candidate: fields AMOUNT and amount
        // give AMOUNT and amount_2, and ABCDEFGHIJ twice gives ABCDEFGHIJ and ABCDEFGH_2.
        for (int n = 2; std::find(taken.begin(), taken.end(), NameKey(candidate)) != taken.end(); ++n) {
            const std::wstring suffix = L"_" + std::to_wstring(n);
            candidate = CutToBytes(name, kDbfNameBytes - suffix.size()) + suffix;
        }
        // The kept name's key, suffixed or not, so that later fields avoid it too.
        taken.push_back(NameKey(candidate));
        names.push_back(candidate);
    }
    return names;
}

template <typename TypeOf>
std::wstring DbfBaseClass::CreateTableText(const std::wstring& tableName, TypeOf typeOf) {
    std::wstring text = L"Create TABLE  [" + tableName + L"](";
    const std::vector<std::wstring> names = GetColumnNames();
    for (std::size_t i = 0; i < names.size() && ProcessRunning(); ++i) {
        text += L"[" + names[i] + L"] " + typeOf(static_cast<int>(i)) + L",";
    }
    // Drops the comma after the last column; with no columns there is none, and "(" is followed
    // directly by ")".
    while (!text.empty() && text.back() == L',') {
        text.pop_back();
    }
    return text + L")";
}

std::wstring DbfBaseClass::BuildCreateTableSql(std::wstring tableName) {
    return CreateTableText(tableName, [this](int field) {
        std::wstring type = GetSqlFieldType(field);
        // field is an index of the column names, which stay below m_fields.size().
        const DbfFieldDescriptor& d = m_fields[static_cast<std::size_t>(field)];
        // Only the stored length byte is used: an N field of length 10 with 2 decimals gives
        // Numeric(10,2); a length of 0 leaves plain Numeric.
        if (type == L"Numeric" && d.length > 0) {
            type += L"(" + std::to_wstring(d.length) + L"," + std::to_wstring(d.decimalCount) + L")";
        }
        return type;
    });
}

std::wstring DbfBaseClass::BuildMdbCreateTableSql(std::wstring tableName) {
    return CreateTableText(tableName, [this](int field) { return GetAccessFieldType(field); });
}

std::wstring DbfBaseClass::GetAccessFieldType(int field) {
    if (field < 0 || static_cast<std::size_t>(field) >= m_fields.size()) {
        return L"";
    }
    switch (m_fields[static_cast<std::size_t>(field)].type) {
    case 'B':
    case 'I':
    case 'O':
        return L"double";
    case 'C':
        // Longer than an Access Text column can hold: a Memo keeps every character.
        return m_fields[static_cast<std::size_t>(field)].FieldLength() > kAccessTextLength ? L"Memo"
                                                                                           : L"text";
    case 'D':
    case 'T':
        return L"date";
    case 'F':
    case 'N':
        return L"Number";
    case 'G':
    case 'P':
        return L"OleObject";
    case 'L':
        return L"YesNO";
    case 'Y':
        return L"CURRENCY";
    default:
        return L"Memo";
    }
}

std::wstring DbfBaseClass::GetMdbPath(std::wstring folder) const {
    // An empty folder gets no separator, so the result is the bare file name.
    if (!folder.empty() && folder.back() != platform::kPathSeparator) {
        folder += platform::kPathSeparator;
    }
    const std::wstring& source = GetSourcePath();
    const std::size_t slash = source.rfind(platform::kPathSeparator);
    // Upper-casing before the search makes .dbf and .Dbf match as well.
    std::wstring name = AsciiUpper(slash == std::wstring::npos ? source : source.substr(slash + 1));
    const std::wstring from = L".DBF";
    const std::wstring to = L".MDB";
    bool replaced = false;
    // The search resumes after the inserted .MDB, which is as long as .DBF: A.DBF.DBF becomes
    // A.MDB.MDB.
    for (std::size_t at = name.find(from); at != std::wstring::npos; at = name.find(from, at + to.size())) {
        name.replace(at, from.size(), to);
        replaced = true;
    }
    // A name holding no .DBF, such as NOTES.TXT, becomes NOTES.TXT.MDB.
    if (!replaced) {
        name += to;
    }
    return folder + name;
}

std::wstring DbfBaseClass::GetPrefixedPath(std::wstring path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    // A bare file name such as t.dbf gets the R at its start, giving Rt.dbf.
    if (slash == std::wstring::npos) {
        return L"R" + path;
    }
    if (slash + 1 == path.size()) {
        return path;
    }
    // The R goes right after the last separator, in front of the file name.
    return path.insert(slash + 1, L"R");
}
