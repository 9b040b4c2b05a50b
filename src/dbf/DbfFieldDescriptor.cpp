/*
 * Turns the descriptor's 11 name bytes into wide text and back through the process code page.
 */
#include "DbfFieldDescriptor.h"

#include "platform/CodePage.h"

#include <algorithm>

std::string DbfFieldDescriptor::NameBytes() const {
    const char* end = std::find(name, name + sizeof(name), '\0');
    return std::string(name, end);
}

std::wstring DbfFieldDescriptor::NameText() const {
    return platform::CodePage::ToWide(NameBytes());
}

void DbfFieldDescriptor::SetNameText(const std::wstring& text) {
    const std::string bytes = platform::CodePage::FromWide(text);
    // Zeroing all 11 bytes first means nothing of a longer old name is left after a shorter new
    // one.
    std::memset(name, 0, sizeof(name));
    std::memcpy(name, bytes.data(), std::min(bytes.size(), sizeof(name)));
}
