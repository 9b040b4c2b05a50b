/*
 * Assembles DBF table bytes in memory from fields and records added in order. AddRecord lays each
 * record out against the fields present at the time of the call, so all fields must be added
 * before any record. Bytes writes the header, descriptors, end mark, optional backlink and
 * records, applying the public overrides only to header values while the records keep the bytes
 * they were built with.
 */
#include "DbfBuilder.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

DbfBuilder& DbfBuilder::AddField(std::string name, char type, std::uint16_t length, std::uint8_t decimals,
                                 std::uint8_t flags) {
    m_fields.push_back({std::move(name), type, length, decimals, flags});
    return *this;
}

DbfBuilder& DbfBuilder::AddRecord(const std::vector<std::string>& values, char deletionFlag) {
    std::string record(1, deletionFlag);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // Missing values become blanks, and values beyond the field count are ignored.
        std::string value = i < values.size() ? values[i] : std::string();
        value.resize(m_fields[i].length, ' ');
        record += value;
    }
    m_records.push_back(record);
    return *this;
}

DbfBuilder& DbfBuilder::WithBacklink(bool on) {
    m_backlink = on;
    return *this;
}

int DbfBuilder::HeaderLength() const {
    // Three fields give 32 + 96 + 1 = 129 bytes, or 392 with the backlink.
    return 32 + 32 * static_cast<int>(m_fields.size()) + 1 + (m_backlink ? 263 : 0);
}

int DbfBuilder::RecordLength() const {
    int length = 1;
    for (const Field& f : m_fields) {
        length += f.length;
    }
    return length;
}

// The Put helpers write through operator[] and never grow the string, so offset plus the value's
// width must lie within it.
void PutLe16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void PutBe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    }
}

std::string DbfBuilder::Bytes() const {
    std::string bytes(32, '\0');
    bytes[0] = static_cast<char>(m_version);
    bytes[1] = static_cast<char>(lastUpdate[0]);
    bytes[2] = static_cast<char>(lastUpdate[1]);
    bytes[3] = static_cast<char>(lastUpdate[2]);
    const auto count = recordCountOverride >= 0 ? static_cast<std::uint32_t>(recordCountOverride)
                                                : static_cast<std::uint32_t>(m_records.size());
    PutLe32(bytes, 4, count);
    // Overrides are cast to 16 bits, so an override of 70000 is written as 4464.
    PutLe16(bytes, 8,
            static_cast<std::uint16_t>(headerLengthOverride >= 0 ? headerLengthOverride : HeaderLength()));
    PutLe16(bytes, 10,
            static_cast<std::uint16_t>(recordLengthOverride >= 0 ? recordLengthOverride : RecordLength()));

    std::uint32_t displacement = 1;
    for (const Field& f : m_fields) {
        std::string descriptor(32, '\0');
        std::memcpy(descriptor.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 11));
        descriptor[11] = f.type;
        PutLe32(descriptor, 12, displacement);
        descriptor[16] = static_cast<char>(f.length & 0xFF);
        // A 300-byte field stores 44 at byte 16 and 1 at byte 17, in place of its decimals.
        descriptor[17] = static_cast<char>(f.length > 255 ? f.length >> 8 : f.decimals);
        descriptor[18] = static_cast<char>(f.flags);
        bytes += descriptor;
        displacement += f.length;
    }
    bytes += '\x0D';
    if (m_backlink) {
        bytes += std::string(263, '\0');
    }
    for (const std::string& record : m_records) {
        bytes += record;
    }
    if (endOfFileMark) {
        bytes += '\x1A';
    }
    return bytes;
}

} // namespace testsupport
