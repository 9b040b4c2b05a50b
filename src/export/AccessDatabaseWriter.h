#pragma once

class dbfFoxPro;
class dbFoxBASE;

namespace exporting {

// SaveAsMdb of both readers: a new Access database in the save folder, named
// after the source table (GetMdbPath; its "R"-prefixed form when that
// exists), with one table of the reader's fields (named after the source
// table, "R_" when the engine refuses that CREATE TABLE with 3290), one row
// per record the records list shows, and then a dBASE copy of that table,
// "EX" and the table name with blanks as '_', in the source table's folder.
//
// Field values: logicals as "1"/"0" (other letters leave the field unset),
// dates and date-times as ISO texts, General and Picture fields as their
// memo block's bytes, memos as the code page's text of every byte they hold
// (a picture's zero bytes too), every other field as the reader's text. A
// value or row
// the database refuses is skipped. Progress goes to the reader's notify
// target; the Visual FoxPro reader's twin looks at the process-running flag
// before each record and each field, the other before each record only.
//
// Returns true when the table was created (also after Stop, and when the
// dBASE copy failed); false when it was not. The database that cannot be
// created under either name, a recordset that cannot be opened, a record
// that cannot be begun and a database that cannot be finished raise
// engine::EngineError (the reader's save result says why).
bool WriteAccessDatabase(dbfFoxPro& reader);
bool WriteAccessDatabase(dbFoxBASE& reader);

} // namespace exporting
