#pragma once

#include "DbfTableLayout.h"
#include "SqlStatement.h"

#include <vector>

namespace engine {

// The column a family writes for a CREATE TABLE type word (letter case
// free): for each word the column that holds every value of the field it
// comes from, and where the family has none, a Character column wide enough
// for the text. The README's section on formats lists the mapping.
//
// - dBASE takes the dBASE reader's words (Character, Numeric, Date, Logical,
//   Memo, OleObject, Integer, Autoincrement, Double, CURRENCY, DateTime,
//   Timestamp) and Jet's Access words (text, Number, double, date, YesNO,
//   CURRENCY, Memo, OleObject);
// - FoxPro takes the Visual FoxPro reader's words (Character, Varchar,
//   Varbinary, Numeric, Float, date, DateTime, Double, Integer, Currency,
//   Logical, Memo, General, Picture).
// An unknown word raises SqlError(Syntax).
DbfColumn ColumnForTypeWord(DbfFamily family, const SqlColumnDefinition& definition);
std::vector<DbfColumn> ColumnsForStatement(DbfFamily family, const CreateTableStatement& statement);

} // namespace engine
