#pragma once

#include "JetFile.h"

#include <functional>
#include <string>

namespace engine::jet {

// "select * into [dBase 5.0;DATABASE=folder].[name] from [table]": a new
// dBASE table `name` in `folder` with the table's columns and rows. Each
// column's dBASE type is chosen from the values it holds so that none of
// them changes: Text as Character wide enough for its longest value (a memo
// beyond 254 bytes), numbers as Numeric with the digits and decimals they
// need (as Character text when even 20 digits are too few, or for infinities),
// dates as Date, date-times as their ISO text, Yes/No as Logical, Memo as
// Memo, OLE Object and Binary as OLE objects.
//
// Raises the dBASE side's DaoError when the table cannot be made (3010 when
// it exists: nothing is replaced). Rows go on after a value or row the
// dBASE table refuses; the copy then ends with DaoError kConversionError
// telling how many were left out.
//
// `stopRequested` (when given) is asked before each row. When it says yes,
// the copy ends with DaoError kOperationCanceled: before the dBASE table was
// made nothing is written; afterwards the table keeps the rows copied so far.
void CopyTableToDbase(JetFile& file, JetFile::TableId table, const std::wstring& folder,
                      const std::wstring& name, const std::function<bool()>& stopRequested = {});

} // namespace engine::jet
