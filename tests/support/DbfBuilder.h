#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Builds the bytes of a DBF table for tests: a 32-byte header, one 32-byte
// descriptor per field, the 0x0D end mark and the records. Every header value
// can be overridden afterwards to make damaged variants.
class DbfBuilder {
public:
    struct Field {
        std::string name;
        char type;
        std::uint16_t length;
        std::uint8_t decimals = 0;
        std::uint8_t flags = 0; // Visual FoxPro field flags (0x02: accepts null)
    };

    explicit DbfBuilder(std::uint8_t version = 0x03) : m_version(version) {}

    // A Character field longer than 255 bytes is stored the Clipper way: the
    // length's low byte as its length, its high byte as its decimals.
    DbfBuilder& AddField(std::string name, char type, std::uint16_t length, std::uint8_t decimals = 0,
                         std::uint8_t flags = 0);
    // One record: the field bytes in order (each padded with blanks or cut to
    // its field's length); the deletion flag is a blank.
    DbfBuilder& AddRecord(const std::vector<std::string>& values, char deletionFlag = ' ');
    // Visual FoxPro tables carry 263 bytes between the end mark and the records.
    DbfBuilder& WithBacklink(bool on = true);

    // The computed layout.
    int HeaderLength() const;
    int RecordLength() const;

    std::string Bytes() const;

    // Overrides applied by Bytes(); unset ones keep the computed value.
    std::int64_t recordCountOverride = -1;
    int headerLengthOverride = -1;
    int recordLengthOverride = -1;
    std::uint8_t lastUpdate[3] = {124, 1, 1};
    bool endOfFileMark = false; // append 0x1A after the records

private:
    std::uint8_t m_version;
    bool m_backlink = false;
    std::vector<Field> m_fields;
    std::vector<std::string> m_records;
};

// Little-endian helpers for patching bytes.
void PutLe16(std::string& bytes, std::size_t offset, std::uint16_t value);
void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t value);
void PutBe32(std::string& bytes, std::size_t offset, std::uint32_t value);

} // namespace testsupport
