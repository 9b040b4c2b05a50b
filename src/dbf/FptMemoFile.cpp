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

} // namespace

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
