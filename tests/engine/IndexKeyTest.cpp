// The keys by which Jet's indexes sort rows, as Jet writes them for each
// column type an index may cover (the layouts the Jackcess library reads and
// writes): their bytes, and their order, which must be the values' order.

#include "EngineTestSupport.h"
#include "MdbReaders.h"

#include "engine/jet/IndexKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using engine::jet::HasIndexEntry;
using engine::jet::IndexDefinition;
using engine::jet::IndexKey;
using engine::jet::IndexRefusal;
using engine::jet::JetCell;
using engine::jet::JetColumn;
using engine::jet::JetType;
using enginetest::Hex;

namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty variant is the cell of a NULL value; every type below that takes NULL keys it as 00.
const JetCell kNull = std::monostate{};

// One value together with the key IndexKey must give it, written as lower-case hex to compare with
// Hex's output.
struct KeyedValue {
    JetCell cell;
    const char* key; // hex
};

// For each type, values in ascending order (NULL first) and their keys.
struct TypeKeys {
    // The column the one-column index covers. Binary and Text carry a length of 255; the other
    // types give none.
    JetColumn column;
    std::vector<KeyedValue> values;
};

// Built once in a function-local static and returned by reference, so both tests share one table;
// the local limits are read only while that static is first built. Within each type the values run
// in ascending order, because the first test demands strictly rising keys. The YesNo entry has no
// NULL and puts true before false, with its key 7f00 below false's 7fff.
const std::vector<TypeKeys>& KeysOfEveryType() {
    const double inf = std::numeric_limits<double>::infinity();
    const std::int64_t i64min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
    static const std::vector<TypeKeys> types = {
        {{L"Byte", JetType::Byte},
         {{kNull, "00"},
          {std::int64_t{0}, "7f00"},
          {std::int64_t{1}, "7f01"},
          {std::int64_t{127}, "7f7f"},
          {std::int64_t{128}, "7f80"}, // unsigned: no sign to flip
          {std::int64_t{255}, "7fff"}}},
        {{L"Integer", JetType::Integer},
         {{kNull, "00"},
          {std::int64_t{-32768}, "7f0000"},
          {std::int64_t{-1}, "7f7fff"},
          {std::int64_t{0}, "7f8000"},
          {std::int64_t{1}, "7f8001"},
          {std::int64_t{32767}, "7fffff"}}},
        {{L"Long", JetType::Long},
         {{kNull, "00"},
          {std::int64_t{-2147483648LL}, "7f00000000"},
          {std::int64_t{-2}, "7f7ffffffe"},
          {std::int64_t{0}, "7f80000000"},
          {std::int64_t{2}, "7f80000002"},
          {std::int64_t{2147483647}, "7fffffffff"}}},
        {{L"Currency", JetType::Currency},
         {{kNull, "00"},
          {i64min, "7f0000000000000000"},
          {std::int64_t{-12345}, "7f7fffffffffffcfc7"},
          {std::int64_t{0}, "7f8000000000000000"},
          {std::int64_t{10000}, "7f8000000000002710"},
          {i64max, "7fffffffffffffffff"}}},
        {{L"Single", JetType::Single},
         {{kNull, "00"},
          {-inf, "7f007fffff"},
          {-1.5, "7f403fffff"},
          {-0.0, "7f7fffffff"},
          {0.0, "7f80000000"},
          {0.1, "7fbdcccccd"}, // as the float the row stores
          {1.5, "7fbfc00000"},
          {inf, "7fff800000"}}},
        {{L"Double", JetType::Double},
         {{kNull, "00"},
          {-2.5, "7f3ffbffffffffffff"},
          {-5e-324, "7f7ffffffffffffffe"},
          {0.0, "7f8000000000000000"},
          {5e-324, "7f8000000000000001"},
          {1.0, "7fbff0000000000000"},
          {2.5, "7fc004000000000000"}}},
        {{L"DateTime", JetType::DateTime},
         {{kNull, "00"},
          {-1.25, "7f400bffffffffffff"}, // 1899-12-29 06:00, keyed as the number
          {0.0, "7f8000000000000000"},
          {36526.5, "7fc0e1d5d000000000"},
          {2958465.99998843, "7fc1469240ffff9ef2"}}},
        {{L"YesNo", JetType::YesNo}, {{true, "7f00"}, {false, "7fff"}}},
        {{L"Binary", JetType::Binary, 255},
         {{kNull, "00"},
          {Bytes{}, "7f"},
          {Bytes{0x00}, "7f000000000000000001"},
          {Bytes{0x00, 0x00}, "7f000000000000000002"},
          {Bytes{1, 2, 3, 4, 5, 6, 7, 8}, "7f010203040506070808"},
          {Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0}, "7f010203040506070809000000000000000001"},
          {Bytes{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF},
           "7f010203040506070809010203040506070809ff0000000000000001"},
          {Bytes{1, 3}, "7f010300000000000002"},
          {Bytes{0xFF}, "7fff0000000000000001"}}},
        {{L"Text", JetType::Text, 255},
         {{kNull, "00"},
          {std::wstring(), "7f0100"},
          {std::wstring(L"CAFE"), "7f4d4a53510100"},
          {std::wstring(L"Caf\u00E9"), "7f4d4a5351010202020e00"},
          {std::wstring(L"MSysObjects"), "7f606b766b644c5b514d6d6b0100"}}},
    };
    return types;
}

// Builds a definition named "Index" on the given column positions. The two false fields are passed
// as they stand, and ignoreNulls is the last field.
IndexDefinition IndexOn(std::vector<std::size_t> columns, bool ignoreNulls = false) {
    return {L"Index", std::move(columns), false, false, ignoreNulls};
}

} // namespace

TEST(IndexKey, KeysEachTypeSoThatItsBytesSortAsTheValues) {
    for (const TypeKeys& type : KeysOfEveryType()) {
        SCOPED_TRACE(enginetest::Utf8(type.column.name));
        const std::vector<JetColumn> columns = {type.column};
        std::vector<Bytes> keys;
        for (const KeyedValue& value : type.values) {
            // The span over one cell lets a single value serve as a one-column row, keyed by an
            // index on column 0.
            keys.push_back(IndexKey(IndexOn({0}), columns, std::span(&value.cell, 1)));
            EXPECT_EQ(Hex(keys.back()), value.key);
        }
        // adjacent_find with greater_equal finds the first pair whose earlier key is not below the
        // later one. Reaching end therefore means the keys strictly rise, so no two values key
        // alike.
        EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end())
            << "keys out of order";
    }
}

TEST(IndexKey, ChainsColumnKeysInIndexOrderAndSkipsRowsWhoseColumnsAreAllNull) {
    const std::vector<JetColumn> columns = {{L"Id", JetType::Long},
                                            {L"Kind", JetType::Byte},
                                            {L"Order", JetType::Binary, 255},
                                            {L"Done", JetType::YesNo}};
    // Kind and Done are NULL. Kind keys as 00, while the Yes/No column Done keys as No (7fff), the
    // same key false gets above.
    const std::vector<JetCell> row = {std::int64_t{7}, kNull, Bytes{0xAA}, kNull};
    const std::string id = "7f80000007", noKind = "00", order = "7faa0000000000000001", no = "7fff";
    EXPECT_EQ(Hex(IndexKey(IndexOn({0, 1, 2, 3}), columns, row)), id + noKind + order + no);
    // The key follows the index's column order, not the table's: columns 2 then 0 put Order's key
    // before Id's.
    EXPECT_EQ(Hex(IndexKey(IndexOn({2, 0}), columns, row)), order + id);

    const std::vector<JetCell> nulls = {kNull, kNull, kNull, kNull};
    // Without ignoreNulls, even an all-NULL row gets an entry. With ignoreNulls, a row needs some
    // covered column that holds a value, as Order does for the index on 1 and 2.
    EXPECT_TRUE(HasIndexEntry(IndexOn({0, 1}), columns, nulls));
    EXPECT_FALSE(HasIndexEntry(IndexOn({0, 1}, true), columns, nulls));
    EXPECT_TRUE(HasIndexEntry(IndexOn({1, 2}, true), columns, row));
    // A Yes/No cell is a value even when none was given: it is stored as No.
    EXPECT_TRUE(HasIndexEntry(IndexOn({1, 3}, true), columns, nulls));
}

// Every index the engine accepts can key every row: an index is refused when
// it is defined, not when a row comes. Each type it accepts has its keys
// checked above; any other type code, a new one included, is refused.
TEST(IndexKey, IndexesAreAcceptedOnlyOnColumnsTheyCanKey) {
    const auto& keyed = KeysOfEveryType();
    // Each of the 256 byte values is cast to JetType, so codes with no named value are tried too,
    // each on a column of length 10. A code must be accepted exactly when KeysOfEveryType lists
    // its type.
    for (int code = 0; code <= 0xFF; ++code) {
        const auto type = static_cast<JetType>(code);
        const bool hasKeys = std::any_of(keyed.begin(), keyed.end(),
                                         [&](const TypeKeys& keys) { return keys.column.type == type; });
        const std::vector<JetColumn> columns = {{L"Column", type, 10}};
        EXPECT_EQ(IndexRefusal(IndexOn({0}), columns).empty(), hasKeys) << "type " << code;
    }
    // Memo and OleObject, already refused in the loop, are also checked by name.
    EXPECT_NE(IndexRefusal(IndexOn({0}), std::vector<JetColumn>{{L"Notes", JetType::Memo}}), "");
    EXPECT_NE(IndexRefusal(IndexOn({0}), std::vector<JetColumn>{{L"Picture", JetType::OleObject}}), "");

    // With eleven Long columns: an index on no columns is refused, ten columns are accepted, and
    // eleven are refused. Position 11 is also refused, since the positions run only from 0 to 10.
    const std::vector<JetColumn> columns(11, JetColumn{L"Number", JetType::Long});
    EXPECT_NE(IndexRefusal(IndexOn({}), columns), "");
    EXPECT_EQ(IndexRefusal(IndexOn({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), columns), "");
    EXPECT_NE(IndexRefusal(IndexOn({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), columns), "");
    EXPECT_NE(IndexRefusal(IndexOn({11}), columns), "");
}
