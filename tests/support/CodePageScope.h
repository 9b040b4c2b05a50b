#pragma once

#include "platform/CodePage.h"

namespace testsupport {

// Sets the process code page for one test and puts the old one back.
class CodePageScope {
public:
    explicit CodePageScope(int page) : m_old(platform::CodePage::GetProcessCodePage()) {
        platform::CodePage::SetProcessCodePage(page);
    }
    ~CodePageScope() { platform::CodePage::SetProcessCodePage(m_old); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    int m_old;
};

} // namespace testsupport
