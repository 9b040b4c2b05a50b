/*
 * Checks the records of the table format byte for byte. DbfHeader and DbfFieldDescriptor are
 * filled by memcpy or placement new, and field names are converted through the process code page.
 * It also checks which field-type letters are accepted, and the text and reader class chosen for
 * each version byte.
 */
#include "dbf/DbfFieldDescriptor.h"
#include "dbf/DbfHeader.h"
#include "dbf/FieldTypes.h"
#include "dbf/VersionNames.h"
#include "platform/CodePage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <new>

TEST(DbfHeader, ReadsTheStoredBytesWithSignedCounts) {
    const unsigned char bytes[32] = {0x83, 124, 3, 13, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0xFF,
                                     0xFF, 0,   0, 0,  0,    0,    0,    0,    0,    0,    0,
                                     0,    0,   0, 0,  0,    0,    0x01, 0x57, 0,    0};
    DbfHeader header;
    // The copy lands each stored byte in its named field only because DbfHeader has the on-disk
    // layout.
    std::memcpy(&header, bytes, sizeof(header));
    EXPECT_EQ(header.version, 0x83);
    EXPECT_EQ(header.lastUpdate[2], 13);
    EXPECT_LT(header.recordCount, 0);   // 2^31 reads as negative
    EXPECT_LT(header.headerLength, 0);  // 0x8000
    EXPECT_EQ(header.recordLength, -1); // 0xFFFF
    EXPECT_EQ(header.tableFlags, 1);
    EXPECT_EQ(header.codePageMark, 0x57);
}

TEST(DbfHeader, ConstructorZeroesEveryValue) {
    const DbfHeader header;
    EXPECT_EQ(header.version, 0);
    EXPECT_EQ(header.lastUpdate[0] | header.lastUpdate[1] | header.lastUpdate[2], 0);
    EXPECT_EQ(header.recordCount, 0);
    EXPECT_EQ(header.headerLength, 0);
    EXPECT_EQ(header.recordLength, 0);
    EXPECT_EQ(header.tableFlags | header.codePageMark | header.reserved3[0] | header.reserved3[1], 0);
}

TEST(DbfFieldDescriptor, ConstructorZeroesAndNameStopsAtTheFirstZeroByteOrAfterEleven) {
    alignas(DbfFieldDescriptor) unsigned char storage[32];
    // Filling with 0xAB first proves that the constructor writes zeros into all 32 bytes, not just
    // into the fields it names.
    std::memset(storage, 0xAB, sizeof(storage));
    auto* d = new (storage) DbfFieldDescriptor;
    for (unsigned char b : storage) {
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(d->NameText(), L"");

    // The eleven name bytes have no zero after them, so NameText must stop at eleven and not run
    // into the type byte.
    std::memcpy(d->name, "ABCDEFGHIJK", 11);
    d->type = 'X'; // the byte after the name is not part of it
    EXPECT_EQ(d->NameText(), L"ABCDEFGHIJK");
    // SetNameText zero-fills the rest of the name, clearing bytes 7 to 10 of the earlier name.
    d->SetNameText(L"FIELD_2");
    EXPECT_EQ(d->NameBytes(), "FIELD_2");
    EXPECT_EQ(d->name[7], '\0');
    EXPECT_EQ(d->name[10], '\0');
    d->~DbfFieldDescriptor();
}

TEST(DbfFieldDescriptor, NameBytesBecomeTextThroughTheProcessCodePage) {
    const int saved = platform::CodePage::GetProcessCodePage();
    // The conversion follows the process-wide code page, which is restored afterwards so later
    // tests keep their own.
    platform::CodePage::SetProcessCodePage(1251);
    DbfFieldDescriptor d;
    std::memcpy(d.name, "\xC8\xCC\xDF", 3);
    EXPECT_EQ(d.NameText(), L"\u0418\u041C\u042F");
    platform::CodePage::SetProcessCodePage(saved);
}

TEST(FieldTypes, AcceptedLettersAreCaseSensitive) {
    // Lower-case c and n are refused while b is accepted, because the check compares exact bytes.
    for (char c : std::string("CNLDMFBQGPYTIVX@+0b")) {
        EXPECT_TRUE(IsAcceptedFieldType(c)) << c;
    }
    for (char c : {'c', 'n', 'O', 'W', 'A', '7', ' ', '\0', '\x0D'}) {
        EXPECT_FALSE(IsAcceptedFieldType(c)) << static_cast<int>(c);
    }
}

TEST(VersionNames, EveryNamedVersionAndTheReaderThatReadsIt) {
    const struct {
        int version;
        const wchar_t* text;
        ReaderClass reader;
    } cases[] = {
        {0x02, L" FoxBASE", ReaderClass::FoxBASE},
        {0x03, L"FoxBASE+/Dbase III plus, no memo", ReaderClass::FoxBASE},
        {0x30, L"Visual FoxPro", ReaderClass::FoxPro},
        {0x31, L"Visual FoxPro, auto increment enabled", ReaderClass::FoxPro},
        {0x32, L"Visual FoxPro with field type Varchar or Var binary", ReaderClass::FoxPro},
        {0x43, L"dBASE IV SQL table files, no memo", ReaderClass::FoxBASE},
        {0x63, L"dBASE IV SQL system files, no memo", ReaderClass::FoxBASE},
        {0x83, L"FoxBASE+/dBASE III PLUS, with memo", ReaderClass::FoxBASE},
        {0x8B, L"dBASE IV with memo", ReaderClass::FoxBASE},
        {0xCB, L"dBASE IV SQL table files, with memo", ReaderClass::FoxBASE},
        {0xF5, L" FoxPro 2.x (or earlier) with memo", ReaderClass::FoxPro},
        {0xE5, L"HiPer-Six format with SMT memo file", ReaderClass::FoxBASE},
        {0xFB, L"FoxBASE", ReaderClass::FoxBASE},
        {0x00, L"Unknown File Version", ReaderClass::FoxBASE},
        {0x8C, L"Unknown File Version", ReaderClass::FoxBASE},
        {0xFF, L"Unknown File Version", ReaderClass::FoxBASE},
    };
    // Every unknown version byte gets the same fixed text and the default reader class, the same
    // class used when the header could not be read.
    for (const auto& c : cases) {
        EXPECT_EQ(GetVersionText(c.version), c.text) << c.version;
        EXPECT_EQ(ChooseReaderClass(true, static_cast<unsigned char>(c.version)), c.reader) << c.version;
    }
    // A header that could not be read always gets the dBASE reader.
    EXPECT_EQ(ChooseReaderClass(false, 0x30), ReaderClass::FoxBASE);
}
