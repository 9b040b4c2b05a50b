#pragma once

#include "JetFile.h"
#include "engine/Database.h"
#include "engine/SqlStatement.h"

#include <memory>

namespace engine::jet {

// The DAO database role on a new Jet database. Execute takes CREATE TABLE
// in Jet's vocabulary and "select * into [dBase 5.0;DATABASE=folder].[name]
// from [table]"; OpenRecordset takes "SELECT * FROM [table]". Close
// (or destruction) finishes the file and puts it in place.
class JetDatabase final : public Database {
public:
    explicit JetDatabase(const std::wstring& path);
    ~JetDatabase() override;

    void Execute(const std::wstring& sql) override;
    std::unique_ptr<Recordset> OpenRecordset(const std::wstring& sql) override;
    void Close() override;

private:
    void CreateTable(const CreateTableStatement& statement);

    std::shared_ptr<JetFile> m_file;
};

} // namespace engine::jet
