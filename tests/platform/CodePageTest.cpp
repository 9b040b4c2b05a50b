#include "platform/CodePage.h"

#include <gtest/gtest.h>

using platform::CodePage;

TEST(CodePage, DefaultFollowsTheLocaleLanguageAsWindowsPicksIt) {
    const struct {
        const char* locale;
        int codePage;
    } cases[] = {
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"bg_BG.UTF-8", 1251},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"hu_HU.ISO-8859-2", 1250},
        {"el_GR.UTF-8", 1253},
        {"tr_TR.UTF-8", 1254},
        {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},
        {"lt_LT.UTF-8", 1257},
        {"lv_LV", 1257},
        {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},
        {"ja_JP.UTF-8", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_SG", 936},
        {"ko_KR.EUC-KR", 949},
        {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},
        {"en_US.UTF-8", 1252},
        {"de_DE@euro", 1252},
        {"C", 1252},
        {"POSIX", 1252},
        {"", 1252},
        {"sr_RS@latin", 1250},
        {"sr_RS", 1251},
        {"fr", 1252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePage::DefaultForLocaleName(c.locale), c.codePage) << c.locale;
    }
}

TEST(CodePage, SingleByteConversionsBothWays) {
    EXPECT_EQ(CodePage::ToWide("Caf\xE9", 1252), L"Caf\u00E9");
    EXPECT_EQ(CodePage::ToWide("\x80", 1252), L"\u20AC");
    EXPECT_EQ(CodePage::ToWide("\xCF\xF0\xE8\xE2\xE5\xF2", 1251), L"\u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(CodePage::ToWide("\xB9", 1250), L"\u0105");
    EXPECT_EQ(CodePage::ToWide("\x8F\xE0\xA8", 866), L"\u041F\u0440\u0438");
    EXPECT_EQ(CodePage::FromWide(L"\u041F\u0440\u0438\u0432\u0435\u0442", 1251), "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(CodePage::FromWide(L"Caf\u00E9 \u20AC", 1252), "Caf\xE9 \x80");
}

// Field texts take a quicker way when a page reads ASCII bytes as ASCII; a
// page that does not (EBCDIC) must still go through its own table.
TEST(CodePage, AsciiBytesAreTakenAsAsciiOnlyWhereThePageSaysSo) {
    for (const auto& [codePage, keeps] : {std::pair{1252, true}, std::pair{437, true}, std::pair{932, true},
                                          std::pair{65001, true}, std::pair{500, false}}) {
        EXPECT_EQ(CodePage::KeepsAscii(codePage), keeps) << codePage;
    }
    EXPECT_EQ(CodePage::ToWide("\x40\x4B\x5A", 500), L" .]");
    EXPECT_EQ(CodePage::ToWide("plain text", 932), L"plain text");
}

// Long ASCII runs go sixteen bytes at a time: a byte from 0x80 on anywhere in
// them, or a page that does not keep ASCII, still gives each byte's own
// character; the string written into keeps nothing of what it held.
TEST(CodePage, LongTextsConvertByteByByteAlike) {
    for (const int codePage : {1252, 1251, 437, 500, 932, 65001}) {
        for (const std::size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 39u, 40u}) {
            std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz.ABC";
            std::wstring expected;
            if (at < bytes.size()) {
                bytes[at] = '\xC4';
            }
            for (const char b : bytes) { // 0xC4 stands alone on each page
                expected += CodePage::ToWide(std::string(1, b), codePage);
            }
            std::wstring out(100, L'#');
            CodePage::ToWide(bytes, codePage, out);
            EXPECT_EQ(out, expected) << codePage << " at " << at;
            if (codePage == 1252) {
                EXPECT_EQ(out.find(L'\u00C4'), at < bytes.size() ? at : std::wstring::npos);
            }
            std::wstring shorter = L"left over";
            CodePage::ToWide(bytes.substr(0, 3), codePage, shorter);
            EXPECT_EQ(shorter, CodePage::ToWide(bytes.substr(0, 3), codePage)) << codePage << " at " << at;
        }
    }
}

TEST(CodePage, BytesACodePageCannotMapSurviveTheRoundTrip) {
    // 0x81 is unassigned in 1252: it stays visible and comes back as itself.
    const std::wstring wide = CodePage::ToWide(std::string("a\x81z", 3), 1252);
    EXPECT_EQ(wide, L"a\u0081z");
    EXPECT_EQ(CodePage::FromWide(wide, 1252), std::string("a\x81z", 3));
    // 0xDB is unassigned in 874 (Thai) and lies outside 0x80-0x9F.
    const std::wstring thai = CodePage::ToWide("\xDB", 874);
    ASSERT_EQ(thai.size(), 1u);
    EXPECT_EQ(CodePage::FromWide(thai, 874), "\xDB");
}

TEST(CodePage, MultiByteConversionsKeepInvalidBytes) {
    EXPECT_EQ(CodePage::ToWide("\x93\xFA\x96\x7B", 932), L"\u65E5\u672C");
    EXPECT_EQ(CodePage::ToWide("\xD6\xD0\xCE\xC4", 936), L"\u4E2D\u6587");
    EXPECT_EQ(CodePage::ToWide("\xC7\xD1", 949), L"\uD55C");
    EXPECT_EQ(CodePage::ToWide("\xA4\xA4", 950), L"\u4E2D");
    EXPECT_EQ(CodePage::ToWide("\xD0\x9F", 65001), L"\u041F");
    EXPECT_EQ(CodePage::FromWide(L"\u4E2D\u6587", 936), "\xD6\xD0\xCE\xC4");

    // Invalid bytes and a lead byte cut off at the end: nothing is lost.
    for (const auto& [bytes, codePage] : {std::pair<std::string, int>{"A\x93", 932},
                                          {"\xFF\xFEok", 65001},
                                          {"x\xC3", 65001},
                                          {"\x80\x81", 936}}) {
        const std::wstring wide = CodePage::ToWide(bytes, codePage);
        EXPECT_EQ(wide.size(), bytes.size()) << codePage;
        EXPECT_EQ(CodePage::FromWide(wide, codePage), bytes) << codePage;
    }
}

TEST(CodePage, EveryAcceptedPageGivesItsBytesBack) {
    // Every byte, every pair that begins at 0x80 or above (the East Asian
    // pages' lead and trail bytes), the UTF-8 form of every private-use
    // character where escaped bytes live, and a Big5 extension character.
    std::string bytes;
    for (int b = 0; b < 0x100; ++b) {
        bytes += static_cast<char>(b);
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            bytes += {static_cast<char>(lead), static_cast<char>(trail)};
        }
    }
    for (int second = 0x9C; second <= 0x9F; ++second) {
        for (int third = 0x80; third <= 0xBF; ++third) {
            bytes += {'\xEF', static_cast<char>(second), static_cast<char>(third)};
        }
    }
    bytes += "\xC7\x6D";

    int accepted = 0;
    for (int codePage = 1; codePage <= 65535; ++codePage) {
        if (!CodePage::IsSupported(codePage)) {
            continue;
        }
        ++accepted;
        const std::wstring text = CodePage::ToWide(bytes, codePage);
        const std::string back = CodePage::FromWide(text, codePage);
        EXPECT_EQ(back.size(), bytes.size()) << "code page " << codePage;
        if (codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950) {
            EXPECT_TRUE(back == bytes) << "code page " << codePage;
            continue;
        }
        // The East Asian pages have several codes for some characters and
        // give back the usual one, which must read as the same character.
        for (int lead = 0x81; lead < 0xFF; ++lead) {
            for (int trail = 0x40; trail < 0xFF; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                const std::wstring character = CodePage::ToWide(pair, codePage);
                if (character.size() == 1) {
                    EXPECT_EQ(CodePage::ToWide(CodePage::FromWide(character, codePage), codePage), character)
                        << "code page " << codePage << " pair " << std::hex << lead << " " << trail;
                }
            }
        }
    }
    EXPECT_GE(accepted, 20);
}

TEST(CodePage, CharactersACodePageCannotEncodeBecomeQuestionMarks) {
    EXPECT_EQ(CodePage::FromWide(L"a\u4E2Db", 1252), "a?b");
    EXPECT_EQ(CodePage::FromWide(L"\u00E9", 932), "?");
}

TEST(CodePage, ProcessCodePageIsUsedAndOnlySupportedPagesAreAccepted) {
    const int saved = CodePage::GetProcessCodePage();
    ASSERT_TRUE(CodePage::SetProcessCodePage(1251));
    EXPECT_EQ(CodePage::ToWide("\xC0"), L"\u0410");
    EXPECT_EQ(CodePage::FromWide(L"\u0410"), "\xC0");
    EXPECT_FALSE(CodePage::SetProcessCodePage(12345));
    EXPECT_FALSE(CodePage::SetProcessCodePage(0));
    EXPECT_EQ(CodePage::GetProcessCodePage(), 1251);
    for (int cp : {437,  850,  852,  866,  874,  932,  936,  949,  950,   1250,
                   1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001, 28591}) {
        EXPECT_TRUE(CodePage::IsSupported(cp)) << cp;
    }
    CodePage::SetProcessCodePage(saved);
}
