#include "FptMemoFile.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kTextChunk = 64 * 1024;
constexpr std::size_t kShortText = 1024;

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// FoxPro's table kinds with a memo file of their own: the table's extension
// and the memo file's.
struct KindWithOwnMemo {
    std::wstring_view table;
    std::wstring_view memo;
};
constexpr KindWithOwnMemo kKindsWithOwnMemo[] = {
    {L"DBC", L"DCT"}, {L"SCX", L"SCT"}, {L"VCX", L"VCT"}, {L"FRX", L"FRT"},
    {L"LBX", L"LBT"}, {L"MNX", L"MNT"}, {L"PJX", L"PJT"},
};

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool SameLetters(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

} // namespace

std::wstring FptMemoFile::FormFoxProMemoPath(const std::wstring& tablePath) {
    const std::size_t dot = ExtensionDot(tablePath);
    if (dot != std::wstring::npos) {
        const std::wstring_view extension = std::wstring_view(tablePath).substr(dot + 1);
        for (const KindWithOwnMemo& kind : kKindsWithOwnMemo) {
            if (SameLetters(extension, kind.table)) {
                // In the letter case of the table's extension.
                std::wstring path = tablePath.substr(0, dot + 1);
                for (std::size_t i = 0; i < kind.memo.size(); ++i) {
                    const bool lower = AsciiUpper(extension[i]) != extension[i];
                    path += lower ? static_cast<wchar_t>(kind.memo[i] - L'A' + L'a') : kind.memo[i];
                }
                return path;
            }
        }
    }
    return FormMemoPath(tablePath, L".FPT");
}

std::wstring FptMemoFile::MemoPathFor(const std::wstring& tablePath) const {
    return FormFoxProMemoPath(tablePath);
}

std::optional<FptMemoFile::Block> FptMemoFile::LocateBlock(std::int32_t block) {
    if (!EnsureOpen()) {
        return std::nullopt;
    }
    const std::uint64_t length = GetLength();
    if (length < 8) {
        return std::nullopt; // no whole file header
    }
    std::array<unsigned char, 8> header{};
    Read(0, header.data(), header.size());
    const auto blockSize = static_cast<std::int16_t>((header[6] << 8) | header[7]);
    const std::int64_t start = std::int64_t{block} * blockSize;
    if (start < 0 || static_cast<std::uint64_t>(start) + 8 > length) {
        return std::nullopt; // before the file, or no whole block header
    }
    std::array<unsigned char, 8> blockHeader{};
    Read(static_cast<std::uint64_t>(start), blockHeader.data(), blockHeader.size());
    const auto dataLength = static_cast<std::int32_t>(Be32(blockHeader.data() + 4));
    if (dataLength < 0 || static_cast<std::uint64_t>(dataLength) >= length) {
        return std::nullopt;
    }
    return Block{static_cast<std::uint64_t>(start) + 8, dataLength};
}

std::vector<std::uint8_t> FptMemoFile::ReadStoredBytes(std::int32_t block) {
    try {
        const std::optional<Block> found = LocateBlock(block);
        if (!found) {
            return {};
        }
        // A damaged length word may reach beyond the file: the memo ends
        // where the file does.
        const std::uint64_t inFile = std::min<std::uint64_t>(static_cast<std::uint64_t>(found->dataLength),
                                                             GetLength() - found->dataOffset);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(inFile));
        Read(found->dataOffset, bytes.data(), bytes.size());
        return bytes;
    } catch (const std::exception&) {
        return {}; // an unreadable memo file or no memory: no data
    }
}

std::wstring FptMemoFile::ReadText(std::int32_t block) {
    try {
        const std::optional<Block> found = LocateBlock(block);
        if (!found) {
            return L"";
        }
        // A short memo (the common case) is read on the stack.
        std::array<char, kShortText> shortText;
        if (found->dataLength <= static_cast<std::int32_t>(shortText.size())) {
            const auto length = static_cast<std::size_t>(found->dataLength);
            Read(found->dataOffset, shortText.data(), length);
            const std::string_view text(shortText.data(), length);
            return platform::CodePage::ToWide(text.substr(0, text.find('\0')));
        }
        // The text ends at the first zero byte: read in pieces and stop there,
        // so that a damaged length costs no more than the text it holds.
        std::string bytes;
        std::uint64_t offset = found->dataOffset;
        std::uint64_t left = static_cast<std::uint64_t>(found->dataLength);
        while (left > 0) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, kTextChunk));
            const std::size_t before = bytes.size();
            bytes.resize(before + take);
            Read(offset, bytes.data() + before, take);
            const std::size_t zero = bytes.find('\0', before);
            if (zero != std::string::npos) {
                bytes.resize(zero);
                break;
            }
            offset += take;
            left -= take;
        }
        return platform::CodePage::ToWide(bytes);
    } catch (const std::exception&) {
        return L""; // an unreadable memo file or no memory: no text
    }
}
