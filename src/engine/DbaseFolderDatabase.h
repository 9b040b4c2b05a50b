#pragma once

#include "Database.h"
#include "DbfTableWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A folder of dBASE tables opened as a database, as DAO opens one through
// the "dBase 5.0;" connect: CREATE TABLE makes a table at once, and
// "SELECT * FROM [name]" opens folder/name.dbf for adding rows. Failures
// raise DaoError.
class DbaseFolderDatabase : public Database {
public:
    DbaseFolderDatabase(std::wstring folder, bool readOnly);
    ~DbaseFolderDatabase() override;

    void Execute(const std::wstring& sql) override;
    std::unique_ptr<Recordset> OpenRecordset(const std::wstring& sql) override;
    void Close() override;

private:
    void RequireOpen() const;

    std::wstring m_folder;
    bool m_readOnly;
    bool m_open = true;
    std::vector<std::weak_ptr<DbfTableWriter>> m_opened;
};

} // namespace engine
