/*
 * Checks GeneralSortKey in two ways. First, against exact keys for texts in several scripts and
 * with accents, combining marks, punctuation, ligatures and a surrogate pair. Second, by
 * properties of the keys: case and trailing blanks do not count, a leading blank does, only the
 * first 255 units count, and the keys sort as the texts do.
 */
#include "EngineTestSupport.h"

#include "engine/jet/GeneralSortKey.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::jet::GeneralSortKey;
using enginetest::Hex;

// The expected keys are those Jet's General (legacy) order gives, as the
// entries of Access-made catalog indexes and the Jackcess library show them.
TEST(GeneralSortKey, KeysTextsInJetsGeneralOrder) {
    // Each case names what it shows and gives the text and its expected key in lower-case hex,
    // which is compared with Hex of the computed key.
    struct Case {
        const char* name;
        std::wstring text;
        const char* key;
    };
    const Case cases[] = {
        {"letters of either case", L"MSysObjects", "606b766b644c5b514d6d6b0100"},
        {"accents go after the text", L"Caf\u00E9", "4d4a5351010202020e00"},
        {"the same letters without the accent", L"CAFE", "4d4a53510100"},
        {"Cyrillic", L"\u041C\u043E\u0441\u043A\u0432\u0430", "79437946794979407931792f0100"},
        {"a Cyrillic letter with a secondary code", L"\u0401\u043B\u043A\u0430", "793679417940792f011300"},
        {"Chinese", L"\u6771\u4EAC", "b8ee9fc60100"},
        {"small and large kana", L"\u3072\u3089\u304C\u306A\u3083",
         "7f2b7f427f0a7f227f3a010202030101bfb8ff0280ff8000"},
        {"kana with only large marks", L"\u30AB\u30BF\u30AB\u30CA", "7f0a7f1a7f0a7f22010101ff0280ff8000"},
        {"an apostrophe is keyed by its place", L"it's", "596d6b01010101800f068000"},
        {"so is a hyphen", L"co-op", "4d64646601010101800f068200"},
        {"a soft hyphen", L"a\u00ADb", "4a4c01010101800b068300"},
        {"a combining accent raises the code before it", L"x\u0301y", "7576010e00"},
        {"beyond the BMP: a surrogate pair", L"\U0001F600", "b03fb6fc013f3f00"},
        {"two-letter ligature", L"\u01C4", "4f7801021400"},
        {"several accents", L"na\u00EFve r\u00E9sum\u00E9",
         "624a5971510769516b6f605101020213020202020e0202020e00"},
    };
    for (const Case& c : cases) {
        // Puts the case's name into gtest's failure message, since every case shares the one
        // EXPECT_EQ below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(GeneralSortKey(c.text)), c.key);
    }
}

TEST(GeneralSortKey, IgnoresCaseTrailingBlanksAndUnitsAfterThe255th) {
    EXPECT_EQ(GeneralSortKey(L"tables"), GeneralSortKey(L"TABLES"));
    EXPECT_EQ(GeneralSortKey(L"abc   "), GeneralSortKey(L"abc"));
    EXPECT_NE(GeneralSortKey(L" abc"), GeneralSortKey(L"abc"));
    // 255 units followed by more give the same key as the 255 alone, so everything after the 255th
    // unit is dropped. 254 units followed by a different 255th give a different key, so the 255th
    // still counts.
    const std::wstring long255(255, L'q');
    EXPECT_EQ(GeneralSortKey(long255 + L"zzz"), GeneralSortKey(long255));
    EXPECT_NE(GeneralSortKey(std::wstring(254, L'q') + L"z"), GeneralSortKey(long255));

    // Keys order texts alphabetically, whatever the case.
    const std::vector<std::wstring> ordered = {L"",  L"a",         L"AB",     L"abc",
                                               L"B", L"Caf\u00E9", L"cafe z", L"Zebra"};
    std::vector<std::vector<std::uint8_t>> keys;
    for (const std::wstring& text : ordered) {
        keys.push_back(GeneralSortKey(text));
    }
    // Byte vectors compare lexicographically, with a shorter prefix first. is_sorted lets equal
    // neighbours pass, so this only checks that no key falls below the one before it.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "keys out of order";
}
