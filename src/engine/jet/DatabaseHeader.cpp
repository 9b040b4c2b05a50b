#include "DatabaseHeader.h"

#include "LittleEndian.h"
#include "Rc4.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::jet {

namespace {

constexpr std::size_t kMaskedStart = 0x18;
constexpr std::size_t kMaskedLength = 128;
constexpr std::uint8_t kMaskKey[] = {0xC7, 0xDA, 0x39, 0x6B};

constexpr std::size_t kCodePage = 0x3C;
constexpr std::size_t kEncryptionKey = 0x3E; // stays 0: pages are not encrypted
constexpr std::size_t kPassword = 0x42;
constexpr std::size_t kPasswordLength = 40;
constexpr std::size_t kCreationKey = 0x6A;
constexpr std::size_t kSortOrder = 0x6E;
constexpr std::size_t kCreationDate = 0x72;
constexpr std::size_t kEngineVersion = 0x98; // after the masked block

// The creation date of the empty database Access made (2004-06-05
// 13:06:59.655) and the value it keeps beside it.
constexpr std::uint64_t kCreationDateBits = 0x40E29FF17D1F72BC;
constexpr std::uint32_t kCreationKeyValue = 0x21AA;

} // namespace

Page BuildDatabaseHeader() {
    const auto creationDate = std::bit_cast<double>(kCreationDateBits);
    Page page{};
    page[1] = 0x01;
    std::memcpy(page.data() + 4, "Standard Jet DB", 16);
    PutU32(page.data() + 0x14, 1); // Jet 4: 4 KB pages, UCS-2 text

    static constexpr std::uint8_t kLeading[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                                0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                                0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(page.data() + kMaskedStart, kLeading, sizeof kLeading);
    PutU16(page.data() + kCodePage, 1252);
    PutU32(page.data() + kEncryptionKey, 0);
    PutU32(page.data() + kCreationKey, kCreationKeyValue);
    PutU16(page.data() + kSortOrder, 1033); // General, version 0 (the Access 2000-2003 order)
    PutDouble(page.data() + kCreationDate, creationDate);
    static constexpr std::uint8_t kVersion[] = {0x54, 0x06, 0x00, 0x00, '4', '.', '0', 0x00};
    std::memcpy(page.data() + kEngineVersion, kVersion, sizeof kVersion);

    // No password: the area holds the mask alone, the whole days of the
    // creation date repeated as 32-bit values.
    const double days = std::trunc(creationDate);
    const auto mask = static_cast<std::uint32_t>(
        days >= -2147483648.0 && days <= 2147483647.0 ? static_cast<std::int32_t>(days) : 0);
    for (std::size_t at = 0; at < kPasswordLength; at += 4) {
        PutU32(page.data() + kPassword + at, mask);
    }

    Rc4Apply(kMaskKey, std::span(page.data() + kMaskedStart, kMaskedLength));
    return page;
}

} // namespace engine::jet
