/*
 * Checks the mapping between wide paths and native byte names, which must give back any byte
 * string, and the memo-file lookup, which lets only the extension differ in case.
 */
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PathRules, NativeNamesRoundTripEvenWhenTheyAreNotUtf8) {
    EXPECT_EQ(ToNativePath(L"/data/\u00E9t\u00E9.dbf"), "/data/\xC3\xA9t\xC3\xA9.dbf");
    EXPECT_EQ(FromNativePath("/data/\xC3\xA9t\xC3\xA9.dbf"), L"/data/\u00E9t\u00E9.dbf");
    for (const std::string& raw : {std::string("/x/caf\xE9.dbf"), std::string("\xC3"),
                                   std::string("\xED\xA0\x80"), std::string("\xF0\x9F\x98\x80 ok")}) {
        EXPECT_EQ(ToNativePath(FromNativePath(raw)), raw);
    }
    // A byte that is not valid UTF-8 becomes 0xDC00 plus its value, so 0xE9 comes back as 0xDCE9
    // and turns into the same byte again.
    EXPECT_EQ(FromNativePath("caf\xE9"), std::wstring(L"caf") + static_cast<wchar_t>(0xDCE9));
}

TEST(PathRules, MemoFileIsFoundWhateverTheCaseOfItsExtension) {
    testsupport::TempDir dir;
    dir.Write("orders.Fpt", "x");
    dir.Write("ORDERS.dbt", "x");
    dir.Write("exact.FPT", "x");
    EXPECT_EQ(FindFileIgnoringExtensionCase(dir.File("exact.FPT")), dir.File("exact.FPT"));
    EXPECT_EQ(FindFileIgnoringExtensionCase(dir.File("orders.FPT")), dir.File("orders.Fpt"));
    EXPECT_EQ(FindFileIgnoringExtensionCase(dir.File("ORDERS.DBT")), dir.File("ORDERS.dbt"));
    // Only the extension's case is free: the name itself must match.
    EXPECT_EQ(FindFileIgnoringExtensionCase(dir.File("Orders.FPT")), std::nullopt);
    EXPECT_EQ(FindFileIgnoringExtensionCase(dir.File("missing.FPT")), std::nullopt);
    // Without a dot there is no extension to match loosely, so nothing is found.
    EXPECT_EQ(FindFileIgnoringExtensionCase(dir.File("noextension")), std::nullopt);
}
