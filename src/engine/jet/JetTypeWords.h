#pragma once

#include "JetColumn.h"
#include "engine/SqlStatement.h"

#include <optional>

namespace engine::jet {

// The column a CREATE TABLE definition asks for, by Jet's type words (any
// letter case): TEXT/CHAR/VARCHAR (n, 255 without a size), MEMO, DOUBLE/
// FLOAT/NUMBER/NUMERIC, SINGLE/REAL, LONG/INTEGER/INT, SHORT/SMALLINT,
// BYTE/TINYINT, CURRENCY/MONEY, DATE/DATETIME/TIME, YESNO/BIT/LOGICAL,
// OLEOBJECT/LONGBINARY/GENERAL, BINARY/VARBINARY (n, 255 without a size).
// Nothing for a word Jet does not know here.
std::optional<JetColumn> JetColumnFor(const SqlColumnDefinition& definition);

} // namespace engine::jet
