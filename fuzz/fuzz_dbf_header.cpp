// The base reader's header operations on any first bytes of a table: the
// boundary scan for the end mark, the field count it gives, the header read of
// a schema file, the record length of the descriptors and the record count by
// file length.
#include "dbf/DbfBaseClass.h"
#include "platform/ApplicationState.h"
#include "support/Check.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using fuzzsupport::Check;

namespace {

// Whole records after the header, and what is left over, add up to the file.
void CheckRecordCount(DbfBaseClass& reader, std::uint64_t fileLength) {
    const int count = reader.RecordCountByLength();
    Check(count >= 0, "record count by length is negative");
    if (reader.m_nRecordLength <= 0 || reader.m_nHeaderLength < 0 ||
        fileLength <= static_cast<std::uint64_t>(reader.m_nHeaderLength)) {
        Check(count == 0 && reader.m_nLengthRemainder == 0, "records counted where none fit");
        return;
    }
    Check(reader.m_nLengthRemainder >= 0 && reader.m_nLengthRemainder < reader.m_nRecordLength,
          "remainder outside the record length");
    if (count < std::numeric_limits<std::int32_t>::max()) {
        Check(static_cast<std::uint64_t>(reader.m_nHeaderLength) +
                      static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(reader.m_nRecordLength) +
                      static_cast<std::uint64_t>(reader.m_nLengthRemainder) ==
                  fileLength,
              "header, records and remainder do not add up to the file");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);

    const std::wstring path = fuzzsupport::ScratchFolder::Instance().Write("t.dbf", data, size);

    // The damaged-header steps: the end mark at a descriptor boundary.
    DbfBaseClass reader;
    Check(reader.m_file.Open(path), "the scratch table does not open");
    const int headerLength = reader.ScanForTerminator();
    if (headerLength != DbfBaseClass::kEndMarkScanLimit) {
        Check(headerLength % 32 == 0 && static_cast<std::size_t>(headerLength) < size &&
                  data[headerLength] == 0x0D,
              "the end mark is not where the scan says");
    }
    reader.m_nFieldCount = reader.FieldCountFromTerminator();

    // The descriptors the field count names, as the structure reading reads them.
    const std::int32_t wanted = std::clamp(reader.m_nFieldCount, 0, 999);
    for (std::int32_t i = 0; i < wanted; ++i) {
        DbfFieldDescriptor descriptor;
        reader.m_file.Seek(32 + 32 * static_cast<std::int64_t>(i));
        if (reader.m_file.Read(&descriptor, sizeof(descriptor)) == 0) {
            break;
        }
        reader.m_fields.push_back(descriptor);
    }
    const int recordLength = reader.ComputeRecordLength();
    Check(recordLength == -1 || recordLength == reader.m_nRecordLength,
          "record length result and member differ");
    Check(recordLength <= 999 * 65535, "record length larger than the descriptors can hold");
    if (recordLength >= 0) {
        reader.m_nRecordLength = recordLength + 1;
    }
    reader.m_nHeaderLength = headerLength;
    CheckRecordCount(reader, size);

    // The schema file's header read, on a reader of its own.
    DbfBaseClass schema;
    Check(schema.m_file.Open(fuzzsupport::ScratchFolder::Instance().Path("t.dbf")) == false,
          "a second open of a held table succeeded");
    reader.m_file.Close();
    Check(schema.m_file.Open(path), "the scratch table does not open again");
    if (schema.ReadHeader()) {
        Check(schema.m_nRecordCount >= 0 && schema.m_nRecordLength > 0 && schema.m_nHeaderLength > 32,
              "an implausible header was taken");
    }
    CheckRecordCount(schema, size);
    return 0;
}
