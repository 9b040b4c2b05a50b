#pragma once

#include "Recordset.h"

#include <memory>
#include <string>

namespace engine {

// Which OLE DB provider a connection plays.
enum class Provider {
    VisualFoxPro, // Visual FoxPro tables (.dbf with .fpt) in a folder
    JetDbase5,    // dBASE tables (.dbf with .dbt) in a folder, as Jet's dBase 5.0 driver writes them
};

// The ADO role: a connection on a folder. The folder travels as its own
// argument, never inside a connection string, so no character of it can
// change what the connection opens. All failures raise ComError.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The folder must exist; it is used exactly as given.
    void Open(Provider provider, const std::wstring& folder);
    // A CREATE TABLE in the provider's vocabulary (an optional trailing ';').
    // 0x80040E14 when the provider refuses it (syntax, table exists).
    void Execute(const std::wstring& commandText);
    // Opens a table of this connection's folder directly by its path
    // (folder/name.dbf), for adding rows.
    std::unique_ptr<Recordset> OpenTable(const std::wstring& tablePath);
    void Close();
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
