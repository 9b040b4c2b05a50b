/*
 * Translates the engine's SqlError and DbfTableError into the DaoError or ComError that the role
 * reports, choosing the number for each kind of failure. IsCreateStatement lets callers decide
 * whether a statement's syntax error counts as a CREATE TABLE failure.
 */
#include "RoleErrors.h"

#include "AsciiText.h"

#include <cerrno>

namespace engine {

void RaiseSqlError(ApiRole role, const SqlError& error, bool createTable) {
    // In ADO every statement error is 0x80040E14, whatever its kind.
    if (role == ApiRole::Ado) {
        throw ComError(hresult::kErrorsInCommand, error.what());
    }
    // An invalid table name outside CREATE TABLE is reported as a missing table (3078). Inside
    // CREATE TABLE it is 3290, like any other error there.
    if (!createTable && error.GetKind() == SqlError::Kind::InvalidName) {
        throw DaoError(dao::kTableNotFound, error.what());
    }
    throw DaoError(createTable ? dao::kCreateTableRefused : dao::kSyntaxError, error.what());
}

void RaiseTableError(ApiRole role, const DbfTableError& error) {
    using Kind = DbfTableError::Kind;
    struct Numbers {
        long dao;
        std::uint32_t ado;
    };
    // These numbers stay in effect for any kind that the switch does not list.
    Numbers numbers{dao::kDiskIoError, hresult::kFail};
    switch (error.GetKind()) {
    case Kind::InvalidDefinition:
        numbers = {dao::kCreateTableRefused, hresult::kErrorsInCommand};
        break;
    case Kind::TableExists:
        numbers = {dao::kTableExists, hresult::kErrorsInCommand};
        break;
    case Kind::TableNotFound:
        numbers = {dao::kTableNotFound, hresult::kNoTable};
        break;
    case Kind::TableInUse:
        numbers = {dao::kCannotOpenFile, hresult::kAccessDenied};
        break;
    case Kind::UnknownFormat:
        numbers = {dao::kUnrecognizedFormat, hresult::kFail};
        break;
    case Kind::ColumnNotFound:
        numbers = {dao::kFieldNotFound, hresult::kItemNotFound};
        break;
    case Kind::NoCurrentRow:
        numbers = {dao::kNoCurrentRecord, hresult::kNoCurrentRecord};
        break;
    case Kind::ValueRefused:
        numbers = {dao::kConversionError, hresult::kErrorsOccurred};
        break;
    case Kind::ValueTooLong:
        numbers = {dao::kFieldTooSmall, hresult::kErrorsOccurred};
        break;
    case Kind::DiskFull:
        numbers = {dao::kDiskFull, hresult::kFail};
        break;
    case Kind::WriteFailed:
        // In ADO, a write refused for permission or a read-only file system is access denied; any
        // other write error is E_FAIL. DAO gives 3043 for all of them.
        numbers = {dao::kDiskIoError,
                   error.Error() == EACCES || error.Error() == EPERM || error.Error() == EROFS
                       ? hresult::kAccessDenied
                       : hresult::kFail};
        break;
    case Kind::Closed:
        numbers = {dao::kObjectClosed, hresult::kObjectClosed};
        break;
    }
    if (role == ApiRole::Dao) {
        throw DaoError(numbers.dao, error.what());
    }
    throw ComError(numbers.ado, error.what());
}

bool IsCreateStatement(const std::wstring& text) {
    // Leading blanks are skipped, as ParseSql does. Text that is empty or all blank is not a
    // CREATE statement.
    const std::size_t start = text.find_first_not_of(L" \t\r\n");
    // Unlike AcceptKeyword, this does not check what follows the six letters.
    return start != std::wstring::npos &&
           EqualsIgnoringAsciiCase(std::wstring_view(text).substr(start, 6), std::wstring_view(L"create"));
}

} // namespace engine
