#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

// Every failure of the engine is an EngineError. The writers decide by the
// numbers that the database engines they stand in for would give.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure in the DAO role (databases opened or created, their recordsets).
class DaoError : public EngineError {
public:
    DaoError(long code, const std::string& description)
        : EngineError("DAO error " + std::to_string(code) + ": " + description), m_code(code),
          m_description(description) {}
    long Code() const { return m_code; }
    // The text after the number.
    const std::string& Description() const { return m_description; }

private:
    long m_code;
    std::string m_description;
};

// A failure in the ADO/OLE DB role (connections, their commands and tables).
class ComError : public EngineError {
public:
    ComError(std::uint32_t result, const std::string& description)
        : EngineError("OLE DB error 0x" + ToHex(result) + ": " + description), m_result(result) {}
    std::uint32_t Result() const { return m_result; }

private:
    static std::string ToHex(std::uint32_t value) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text(8, '0');
        for (int i = 7; i >= 0; --i, value >>= 4) {
            text[static_cast<std::size_t>(i)] = digits[value & 0xF];
        }
        return text;
    }

    std::uint32_t m_result;
};

// The numbers the writers and the engine use.
namespace dao {
inline constexpr long kDatabaseExists = 3204;     // a database of that name exists
inline constexpr long kCreateTableRefused = 3290; // syntax error in CREATE TABLE
inline constexpr long kTableNotFound = 3078;      // no such table or query
inline constexpr long kCannotOpenFile = 3051;     // file held open elsewhere or not readable
inline constexpr long kInvalidPath = 3044;        // folder does not exist
inline constexpr long kFieldNotFound = 3265;      // no column of that name
inline constexpr long kConversionError = 3421;    // the value does not fit the column's type
inline constexpr long kFieldTooSmall = 3163;      // text longer than the column
inline constexpr long kRecordTooLarge = 3047;     // row wider than the format allows
inline constexpr long kDiskFull = 3026;           // write failed: no space
inline constexpr long kSyntaxError = 3000;        // any other statement the engine does not take
inline constexpr long kNoInstallableIsam = 3170;  // a connect of a kind the engine does not write
inline constexpr long kNoCurrentRecord = 3021;    // SetFieldValue/Update without AddNew
inline constexpr long kTableExists = 3010;        // CREATE TABLE of a table that exists
inline constexpr long kReadOnly = 3027;           // adding rows to a database opened read-only
inline constexpr long kObjectClosed = 3420;       // the object is no longer open
inline constexpr long kUnrecognizedFormat = 3343; // a table file the engine cannot add rows to
inline constexpr long kDiskIoError = 3043;        // the file system refused a write
inline constexpr long kOperationCanceled = 3059;  // a long statement ended early on request
} // namespace dao

namespace hresult {
inline constexpr std::uint32_t kErrorsInCommand = 0x80040E14; // DB_E_ERRORSINCOMMAND
inline constexpr std::uint32_t kErrorsOccurred = 0x80040E21;  // DB_E_ERRORSOCCURRED: a row or value refused
inline constexpr std::uint32_t kNoTable = 0x80040E37;         // DB_E_NOTABLE
inline constexpr std::uint32_t kFail = 0x80004005;            // E_FAIL
inline constexpr std::uint32_t kAccessDenied = 0x80070005;    // E_ACCESSDENIED
inline constexpr std::uint32_t kItemNotFound = 0x800A0CC1;    // adErrItemNotFound: no column of that name
inline constexpr std::uint32_t kObjectClosed = 0x800A0E78;    // adErrObjectClosed
inline constexpr std::uint32_t kNoCurrentRecord = 0x800A0BCD; // adErrNoCurrentRecord
} // namespace hresult

// Which of the two roles a failure is reported in: the same fault is a
// DaoError in the DAO role and a ComError in the ADO role.
enum class ApiRole { Dao, Ado };

// A value that its column does not take.
[[noreturn]] inline void ThrowConversionError(ApiRole role, const std::string& description) {
    if (role == ApiRole::Dao) {
        throw DaoError(dao::kConversionError, description);
    }
    throw ComError(hresult::kErrorsOccurred, description);
}

} // namespace engine
