#pragma once

#include "Recordset.h"

#include <functional>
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
    // A statement that goes over many rows (the dBASE copy) asks `stopRequested`
    // before each row and, when it says yes, ends there with DaoError
    // kOperationCanceled. Statements that take no time do not ask.
    void SetStopRequest(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }

protected:
    const std::function<bool()>& StopRequest() const { return m_stopRequested; }

private:
    std::function<bool()> m_stopRequested;
};

// A new Jet 4 database file (DAO's CDaoDatabase::Create). DaoError 3204 when
// a file of that name exists: nothing is ever overwritten.
std::unique_ptr<Database> CreateJetDatabase(const std::wstring& path);

// A folder of dBASE tables opened through the "dBase 5.0;" connect (DAO's
// CDaoDatabase::Open on a folder). The folder is used exactly as given.
std::unique_ptr<Database> OpenDbaseFolder(const std::wstring& folder, bool exclusive, bool readOnly);

} // namespace engine
