#pragma once

#include <string>

class dbFoxBASE;

namespace exporting {

// Creates a dBASE table in folder with the CREATE TABLE text, through the
// engine's connection in the dBASE driver's role. True when the table may
// be taken to exist: made now, or refused with 0x80040E14 (which is also
// what a table of that name that exists already gives); false when the
// folder cannot be opened or the engine fails otherwise.
bool CreateDbaseTableViaJet(const std::wstring& folder, const std::wstring& createSql);

// SaveAsDbf of the dBASE reader: a dBASE table in the save folder, named
// after the source table (rows are added after those of a table of that
// name that exists there already; the save result then says so and how
// many records that table holds afterwards), one row per whole record in
// the source file as the reader's shift places them.
//
// Values: logicals "1"/"0" (other letters leave the field unset); dates as
// ISO texts; General and Picture fields as their .DBT block's bytes (no
// bytes when the block cannot be read); memos as their whole stored bytes,
// zero bytes included (unset when there are none); empty texts unset; every
// other text as it is, blanks included. A value the table refuses stays unset.
// The process-running flag is looked at before each record and each field;
// a record begun is added with the fields set so far.
//
// True when the copy ran to its end or was stopped; false when the table
// could not be created or opened (the source table itself, held open by the
// reader, cannot be). A record that cannot be begun or added, and a table
// that cannot be finished, raise engine::EngineError.
bool WriteDbaseTable(dbFoxBASE& reader);

} // namespace exporting
