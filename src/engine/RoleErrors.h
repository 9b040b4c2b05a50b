#pragma once

#include "DbfTableError.h"
#include "EngineErrors.h"
#include "SqlStatement.h"

namespace engine {

// The numbers each role gives the engine's failures, as the engines they
// stand in for would: a statement refused is 0x80040E14 in ADO and 3290
// (CREATE TABLE) or 3000 (anything else) in DAO.
[[noreturn]] void RaiseSqlError(ApiRole role, const SqlError& error, bool createTable);
[[noreturn]] void RaiseTableError(ApiRole role, const DbfTableError& error);

// Whether a statement text begins with CREATE: its syntax errors are 3290.
bool IsCreateStatement(const std::wstring& text);

} // namespace engine
