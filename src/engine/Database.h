#pragma once

#include "Recordset.h"

#include <memory>
#include <string>

namespace engine {

// The DAO role: a database that runs statements and opens recordsets. All
// failures raise DaoError.
class Database {
public:
    virtual ~Database() = default;

    // CREATE TABLE (Access vocabulary for .mdb databases) and, on an .mdb
    // database, "select * into [dBase 5.0;DATABASE=folder].[name] from [table]".
    virtual void Execute(const std::wstring& sql) = 0;
    // "SELECT * FROM [name]": an updatable recordset on that table.
    virtual std::unique_ptr<Recordset> OpenRecordset(const std::wstring& sql) = 0;
    virtual void Close() = 0;
};

// A new Jet 4 database file (DAO's CDaoDatabase::Create). DaoError 3204 when
// a file of that name exists: nothing is ever overwritten.
std::unique_ptr<Database> CreateJetDatabase(const std::wstring& path);

// A folder of dBASE tables opened through the "dBase 5.0;" connect (DAO's
// CDaoDatabase::Open on a folder). The folder is used exactly as given.
std::unique_ptr<Database> OpenDbaseFolder(const std::wstring& folder, bool exclusive, bool readOnly);

} // namespace engine
