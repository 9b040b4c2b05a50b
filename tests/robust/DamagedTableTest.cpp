// Damaged copies of small fixture tables, made byte by byte: every length the
// table can be cut to, every byte of its header and descriptor block changed,
// bit flips in its memo file's header and block headers, the memo file cut
// short, and huge stored lengths. Each copy must open without a fault, hold
// no more memory than a healthy table does, and give every record and memo
// that the damage did not touch exactly as the undamaged table gives it.
#include "MemoLayout.h"
#include "RecoveredTable.h"
#include "dbf/VersionNames.h"
#include "platform/CodePage.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using testsupport::MemoExtent;
using testsupport::MemoLayout;
using testsupport::RecoveredTable;
using testsupport::TableFiles;
using testsupport::TableLayout;
using testsupport::TempDir;

namespace {

// dBASE III without and with memos, dBASE IV memo blocks, Visual FoxPro (with
// its backlink area) and FoxPro 2 (ten-digit memo pointers) with .FPT files.
const char* const kMemoTables[] = {
    "generated/g_db3_memo.dbf",
    "generated/g_v8B_dbase4_memo.dbf",
    "yortus-DBFFile/vfp9_30_memo.dbf",
    "generated/g_fp_memo.dbf",
};
const char* const kTables[] = {"generated/g_db3_types.dbf", kMemoTables[0], kMemoTables[1], kMemoTables[2],
                               kMemoTables[3]};

// Far more than reading a small table needs, far less than believing a
// damaged length would take.
constexpr std::size_t kMemoryBound = 64u << 20;

// Which cells a damage may change: the rest must read as before.
using MayChange = std::function<bool(int record, int field)>;

std::string Narrow(const std::wstring& text) {
    return platform::CodePage::FromWide(text, 65001);
}

class DamagedTable : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        platform::CodePage::SetProcessCodePage(1252);
        m_files = TableFiles::FromFixture(GetParam());
        m_layout = TableLayout::Of(m_files.table);
        m_healthy = RecoveredTable::Read(m_files, m_folder);
        ASSERT_TRUE(m_healthy.opened);
        ASSERT_EQ(m_healthy.records.size(), static_cast<std::size_t>(m_layout.recordCount));
    }

    RecoveredTable Read(const TableFiles& files, const std::string& damage) {
        RecoveredTable recovered = RecoveredTable::Read(files, m_folder);
        EXPECT_LT(recovered.peakBytes, kMemoryBound) << damage;
        return recovered;
    }

    // The damaged table opened and lists `count` records (nothing when count
    // is not given), and every cell the damage may not change reads as
    // before in the records both list.
    void ExpectKept(const RecoveredTable& damaged, const std::string& damage,
                    std::optional<std::size_t> count, const MayChange& mayChange) {
        if (!damaged.opened) {
            ADD_FAILURE() << damage << ": the table no longer opens";
            return;
        }
        if (count) {
            EXPECT_EQ(damaged.records.size(), *count) << damage << ": records listed";
        }
        for (std::size_t r = 0; r < std::min(damaged.records.size(), m_healthy.records.size()); ++r) {
            const auto& before = m_healthy.records[r];
            const auto& after = damaged.records[r];
            for (std::size_t f = 0; f < before.size(); ++f) {
                if (mayChange(static_cast<int>(r), static_cast<int>(f))) {
                    continue;
                }
                const std::wstring got = f < after.size() ? after[f] : L"<no such field>";
                if (got != before[f]) {
                    ADD_FAILURE() << damage << ": record " << r << " field " << f << " was \""
                                  << Narrow(before[f]) << "\", now \"" << Narrow(got) << "\"";
                    return;
                }
            }
        }
    }

    bool IsMemoField(int field) const {
        return static_cast<std::size_t>(field) < m_layout.fields.size() && m_layout.fields[field].type == 'M';
    }

    // Thousands of files are written and removed: in memory when the machine
    // has a memory file system, where that costs nothing.
    TempDir m_folder{std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                               : std::filesystem::temp_directory_path()};
    TableFiles m_files;
    TableLayout m_layout;
    RecoveredTable m_healthy;
};

const MayChange kNothing = [](int, int) { return false; };

TEST_P(DamagedTable, EveryCutKeepsTheWholeRecordsBeforeIt) {
    for (std::size_t length = 0; length <= m_files.table.size(); ++length) {
        TableFiles cut = m_files;
        cut.table.resize(length);
        const std::string damage = "table cut to " + std::to_string(length) + " bytes";
        const RecoveredTable damaged = Read(cut, damage);
        if (length < static_cast<std::size_t>(m_layout.headerLength)) {
            continue; // the structure itself is cut: anything but a fault will do
        }
        const std::size_t whole = (length - m_layout.headerLength) / m_layout.recordLength;
        ExpectKept(damaged, damage, std::min(whole, m_healthy.records.size()), kNothing);
    }
}

// What a changed byte of the header or descriptor block may change.
struct ByteRole {
    bool mayFail = false;         // the structure may no longer be read at all
    std::optional<int> fieldFrom; // cells of this field on may change...
    bool onlyThatField = false;   // ...or only this field's cells
    bool unchecked = false;       // anything but a fault will do
};

TEST_P(DamagedTable, EveryChangedStructureByteKeepsWhatItDoesNotDescribe) {
    const int descriptorsEnd = m_layout.endMark;
    const auto fieldCount = static_cast<int>(m_layout.fields.size());
    for (int offset = 0; offset < m_layout.headerLength; ++offset) {
        const auto original = static_cast<unsigned char>(m_files.table[offset]);
        std::set<unsigned char> values = {0x00, 0xFF, static_cast<unsigned char>(original ^ 0x01),
                                          static_cast<unsigned char>(original ^ 0x80)};
        values.erase(original);
        for (unsigned char value : values) {
            ByteRole role;
            if (offset == 0) {
                // Another version byte read by the same reader changes nothing.
                role.unchecked = ChooseReaderClass(true, value) != ChooseReaderClass(true, original);
            } else if (offset >= 8 && offset < 12) {
                role.unchecked = true; // header length, record length: the records move
            } else if (offset >= 32 && offset < descriptorsEnd) {
                // A damaged descriptor: the table still opens, and the fields
                // before it read as before.
                const int field = (offset - 32) / 32;
                const int within = (offset - 32) % 32;
                if (within == 0 && value == 0x0D) {
                    // The end mark early: the fields before it are the list.
                    role = {.mayFail = field == 0, .fieldFrom = field};
                } else if (within < 11) {
                    // Its name, odd or empty: the records read the same.
                } else if (within == 16 || within == 17) {
                    role.fieldFrom = field; // its length (a long Character field's high byte)
                } else if (within == 11 || within == 18) {
                    role = {.fieldFrom = field, .onlyThatField = true}; // its type and flags
                }
                // Of a table of one field, a name that is no name leaves a
                // list that is more garbage than not.
                role.mayFail = role.mayFail || (fieldCount == 1 && within < 11);
            }
            TableFiles changed = m_files;
            changed.table[offset] = static_cast<char>(value);
            const std::string damage = "byte " + std::to_string(offset) + " set to " + std::to_string(value);
            const RecoveredTable damaged = Read(changed, damage);
            if (role.unchecked || (role.mayFail && !damaged.opened)) {
                continue;
            }
            ExpectKept(damaged, damage, m_healthy.records.size(), [&role](int, int field) {
                if (!role.fieldFrom) {
                    return false;
                }
                return role.onlyThatField ? field == *role.fieldFrom : field >= *role.fieldFrom;
            });
        }
    }
}

TEST_P(DamagedTable, HugeStoredValuesAreNotBelieved) {
    EXPECT_GT(m_healthy.peakBytes, 0u) << "the memory meter sees nothing";
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        int bytes;
        bool recordsKept; // every record still reads as before
    };
    const Case cases[] = {
        {"record count 2^31 - 1", 4, 0x7FFFFFFF, 4, true},
        {"record count 2^32 - 1", 4, 0xFFFFFFFF, 4, true},
        {"header length 32767", 8, 0x7FFF, 2, false},
        {"header length 65535", 8, 0xFFFF, 2, false},
        {"record length 32767", 10, 0x7FFF, 2, false},
        {"record length 65535", 10, 0xFFFF, 2, false},
        {"record length 1", 10, 1, 2, false},
    };
    for (const Case& c : cases) {
        TableFiles changed = m_files;
        if (c.bytes == 4) {
            testsupport::PutLe32(changed.table, c.offset, c.value);
        } else {
            testsupport::PutLe16(changed.table, c.offset, static_cast<std::uint16_t>(c.value));
        }
        const RecoveredTable damaged = Read(changed, c.what);
        if (c.recordsKept) {
            ExpectKept(damaged, c.what, m_healthy.records.size(), kNothing);
        }
    }
    // Every descriptor as long as a field can be: the records are mostly gone,
    // but nothing is read from outside them.
    TableFiles longest = m_files;
    for (std::size_t at = 32 + 16; at < static_cast<std::size_t>(m_layout.endMark); at += 32) {
        longest.table[at] = '\xFF';
    }
    Read(longest, "every field 255 bytes long");
}

// The same tables' memo files. A damage inside one memo (its block header,
// text or end marks) may change that memo's text; every other memo and every
// field that is no memo must read as before.
class DamagedMemo : public DamagedTable {
protected:
    void SetUp() override {
        DamagedTable::SetUp();
        m_memoLayout = MemoLayout::Of(m_files, m_layout);
        ASSERT_FALSE(m_memoLayout.memos.empty());
    }

    // Reads the damaged files and checks that only the memos holding one of
    // `touched` changed, or every memo when `allMemos`; no memo text is
    // longer than the memo file.
    void ExpectOnlyTouchedMemosChange(const TableFiles& damagedFiles, const std::string& damage,
                                      const std::vector<const MemoExtent*>& touched, bool allMemos = false) {
        const RecoveredTable damaged = Read(damagedFiles, damage);
        ExpectKept(damaged, damage, m_healthy.records.size(), [&](int record, int field) {
            if (!IsMemoField(field)) {
                return false;
            }
            if (allMemos) {
                return true;
            }
            for (const MemoExtent* extent : touched) {
                if (extent->record == record && extent->field == field) {
                    return true;
                }
            }
            return false;
        });
        for (const auto& record : damaged.records) {
            for (const std::wstring& text : record) {
                EXPECT_LE(text.size(), m_files.memo.size() + 64) << damage << ": a text longer than its file";
            }
        }
    }

    // The memo file's own header, and the first bytes of every memo's first
    // block (an .FPT or dBASE IV block header, or the start of a dBASE III
    // text) with the end marks of a dBASE III memo.
    std::set<std::size_t> HeaderOffsets() const {
        std::set<std::size_t> offsets;
        for (std::size_t i = 0; i < (m_memoLayout.fpt ? 8u : 32u); ++i) {
            offsets.insert(i);
        }
        for (const MemoExtent& memo : m_memoLayout.memos) {
            for (std::size_t i = 0; i < 8; ++i) {
                offsets.insert(memo.blockStart + i);
            }
            offsets.insert(memo.end - 1);
            offsets.insert(memo.end - 2);
        }
        return offsets;
    }

    bool IsBlockSizeByte(std::size_t offset) const {
        return m_memoLayout.fpt && (offset == 6 || offset == 7);
    }

    MemoLayout m_memoLayout;
};

TEST_P(DamagedMemo, BitFlipsInHeadersChangeOnlyTheirOwnMemo) {
    for (std::size_t offset : HeaderOffsets()) {
        for (int bit = 0; bit < 8; ++bit) {
            TableFiles flipped = m_files;
            flipped.memo[offset] = static_cast<char>(flipped.memo[offset] ^ (1 << bit));
            ExpectOnlyTouchedMemosChange(
                flipped, "memo byte " + std::to_string(offset) + " bit " + std::to_string(bit),
                m_memoLayout.Holding(offset), IsBlockSizeByte(offset));
        }
    }
}

TEST_P(DamagedMemo, EveryCutKeepsTheMemosBeforeIt) {
    for (std::size_t length = 0; length <= m_files.memo.size(); ++length) {
        TableFiles cut = m_files;
        cut.memo.resize(length);
        const std::string damage = "memo file cut to " + std::to_string(length) + " bytes";
        const RecoveredTable damaged = Read(cut, damage);
        ExpectKept(damaged, damage, m_healthy.records.size(), [&](int record, int field) {
            return IsMemoField(field) && !m_memoLayout.EndsBefore(record, field, length);
        });
    }
}

TEST_P(DamagedMemo, HugeStoredLengthsAreNotBelieved) {
    const std::uint32_t memoSize = static_cast<std::uint32_t>(m_files.memo.size());
    const std::uint32_t huge[] = {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, memoSize, memoSize - 1, memoSize + 1};
    for (const MemoExtent& memo : m_memoLayout.memos) {
        const bool dbase3 =
            !m_memoLayout.fpt && static_cast<unsigned char>(m_files.memo[memo.blockStart]) != 0xFF;
        for (std::uint32_t length : huge) {
            TableFiles changed = m_files;
            if (dbase3) {
                changed.memo[memo.end - 1] = 'x'; // no end mark: the text runs on
                changed.memo[memo.end - 2] = 'x';
            } else if (m_memoLayout.fpt) {
                testsupport::PutBe32(changed.memo, memo.blockStart + 4, length);
            } else {
                testsupport::PutLe32(changed.memo, memo.blockStart + 4, length);
            }
            ExpectOnlyTouchedMemosChange(changed,
                                         "memo at " + std::to_string(memo.blockStart) + " with length " +
                                             std::to_string(length),
                                         {&memo});
        }
        // The record's memo pointer past the end of the memo file, or far beyond.
        const TableLayout::Field& field = m_layout.fields[static_cast<std::size_t>(memo.field)];
        const std::size_t at = m_layout.RecordStart(memo.record) + static_cast<std::size_t>(field.offset);
        const std::uint32_t pastTheEnd = memoSize / static_cast<std::uint32_t>(m_memoLayout.blockSize) + 1;
        for (std::uint32_t block : {pastTheEnd, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            TableFiles changed = m_files;
            if (field.length == 4) {
                testsupport::PutLe32(changed.table, at, block);
            } else {
                std::string digits = std::to_string(static_cast<std::int32_t>(block));
                digits.insert(
                    0, static_cast<std::size_t>(std::max(0, field.length - static_cast<int>(digits.size()))),
                    ' ');
                changed.table.replace(at, static_cast<std::size_t>(field.length), digits, 0,
                                      static_cast<std::size_t>(field.length));
            }
            ExpectOnlyTouchedMemosChange(changed,
                                         "record " + std::to_string(memo.record) + " pointing to block " +
                                             std::to_string(block),
                                         {&memo});
        }
    }
    if (m_memoLayout.fpt) {
        for (std::uint16_t blockSize : {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF}) {
            TableFiles changed = m_files;
            changed.memo[6] = static_cast<char>(blockSize >> 8);
            changed.memo[7] = static_cast<char>(blockSize & 0xFF);
            ExpectOnlyTouchedMemosChange(changed, "block size " + std::to_string(blockSize), {}, true);
        }
    }
}

// A test name from the fixture's file name: "g_db3_memo.dbf" gives "gdb3memo".
std::string FixtureName(const testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedTable, testing::ValuesIn(kTables), FixtureName);
INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedMemo, testing::ValuesIn(kMemoTables), FixtureName);

} // namespace
