#pragma once

#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

class dbfFoxPro;

namespace exporting {

// SaveAsDbf of the Visual FoxPro reader: a new Visual FoxPro table in the
// save folder, named after the source table, created with the reader's
// CREATE TABLE text and filled one row per record that the records list
// shows, each row added whole.
//
// Values: Character texts with their leading blanks (only the trailing
// ones, the field's padding, are dropped); memos as their whole stored bytes
// (null when there are none); other blank texts are null (nothing else is);
// logicals "1"/"0" (other letters null); dates and date-times as ISO texts;
// General and Picture fields as their .FPT block's bytes (empty when the
// block cannot be read); every other text as it is. A row the table refuses is skipped. The
// process-running flag is looked at before each record, field and value; a
// record whose texts or values were cut short by Stop is not added.
//
// Keeps its working state between the steps: the column names, the
// current record's texts and values, and the value indexes.
class VfpTableWriter {
public:
    explicit VfpTableWriter(dbfFoxPro& reader) : m_reader(reader) {}

    // The save: the table name from the reader's source path, the folder
    // from the save folder. True when the table was made and filled (also
    // after Stop); false when it could not be created (a table of that name
    // exists: it is left untouched) or the engine failed on the way.
    bool SaveAsDbf();
    bool WriteTableViaVfpOleDb(const std::wstring& folder, const std::wstring& tableName,
                               std::wstring createSql);

    // The column names (as the CREATE TABLE text gives them) and the value
    // indexes 0..n-1.
    void BuildFieldNames();
    // The values of one record's texts (in field order) into m_rowValues;
    // memo fields' values are their bytes, read from `record`.
    void BuildRowValues(const std::vector<std::wstring>& texts, int record);
    // One text as a value of the given kind (the writer uses 0 for Double,
    // 4 for DateTime, 9 for Integer and 26 for every other field): an empty
    // text is an empty text whatever the kind.
    static engine::Value TextToVariant(const std::wstring& text, int kind);

    std::vector<std::wstring> m_fieldNames;
    std::vector<engine::Value> m_rowValues;
    std::vector<std::wstring> m_rowTexts;
    std::vector<std::int32_t> m_pFieldIndexes;

private:
    dbfFoxPro& m_reader;
};

} // namespace exporting
