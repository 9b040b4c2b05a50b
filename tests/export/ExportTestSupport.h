#pragma once

#include "dbf/DbfBaseClass.h"
#include "engine/Value.h"
#include "engine/jet/JetCell.h"
#include "engine/jet/JetColumn.h"
#include "platform/NotifyTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the export tests share: the values the writers are documented to
// hand over for a reader's texts (worked out here on their own, not through
// the writers' code), and the outputs read back by independent readers.
namespace exporttest {

enum class Target { Access, VisualFoxPro, Dbase };

// The value a writer hands over for field `field` of record `record`:
// logicals as "1"/"0", dates and (Visual FoxPro) date-times as ISO texts,
// General and Picture fields as their block's bytes, other fields as the
// reader's text; nothing when the field stays unset (the Visual FoxPro
// writer's null is nothing here too).
std::optional<engine::Value> WriterValue(DbfBaseClass& reader, Target target, int record, int field);

// The cell Jet stores for a writer's value (a refused value stays unset).
engine::jet::JetCell AccessCell(const engine::jet::JetColumn& column,
                                const std::optional<engine::Value>& value);

// The column the Access table has for a type word of the CREATE TABLE text.
engine::jet::JetColumn AccessColumn(const std::wstring& name, const std::wstring& typeWord);

// One field of a DBF table's header.
struct DbfColumnInfo {
    std::string name;
    char type;
    int length;
    int decimals;
};
// The columns of a DBF file as stored (the hidden _NullFlags left out).
std::vector<DbfColumnInfo> ReadDbfColumns(const std::string& path);

// A DBF table as python3-dbfread reads it (tests/crosscheck/dbf_readback.py
// with every text decoded as latin1: one character per byte). Each value
// is the script's token: None, True/False, a number, an ISO date, a text
// (its bytes), b:<hex> or fnv:<length>:<hash>.
struct DbfReadBack {
    int exitCode = -1;
    std::string errors;
    std::vector<std::vector<std::string>> rows; // texts as "s" + their bytes
};
DbfReadBack ReadDbfWithDbfread(const std::string& path);

// Empty when the value dbfread gave matches what the writer handed to a
// column of this type (after the table's documented conversion), else what
// differs. codePage: the one the texts were written in.
std::string CompareDbfValue(const DbfColumnInfo& column, const std::optional<engine::Value>& value,
                            const std::string& got, int codePage);

// Empty when the value dbfread gave for the dBASE copy of an Access table
// matches the Access cell (the copy keeps every value: texts as Character or
// Memo, numbers as Numeric or their text, dates as Date or, with a time of
// day, as their ISO text), else what differs.
std::string CompareCopyValue(const engine::jet::JetColumn& column, const engine::jet::JetCell& cell,
                             const DbfColumnInfo& copy, const std::string& got, int codePage);

// Collects the progress messages a writer sends.
class RecordingTarget : public platform::NotifyTarget {
public:
    struct Message {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool operator==(const Message&) const = default;
    };
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       const std::wstring& text) override;
    std::vector<Message> messages;
};

} // namespace exporttest
