#include "DbtMemoFile.h"

#include "platform/ApplicationState.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace {

constexpr unsigned char kEndMark = 0x1A;
constexpr unsigned char kDbase4Mark = 0xFF;
// Less than the memo cache's blocks, so that reads go through it.
constexpr std::size_t kChunk = 4096;

// Appends the bytes that are not zero.
void AppendWithoutZeros(std::string& out, const unsigned char* data, std::size_t count) {
    while (count > 0) {
        const auto* zero = static_cast<const unsigned char*>(std::memchr(data, 0, count));
        const std::size_t take = zero == nullptr ? count : static_cast<std::size_t>(zero - data);
        out.append(reinterpret_cast<const char*>(data), take);
        if (zero == nullptr) {
            break;
        }
        data += take + 1;
        count -= take + 1;
    }
}

} // namespace

std::wstring DbtMemoFile::ReadText(std::int32_t block) {
    return platform::CodePage::ToWide(Collect(block, false));
}

std::vector<std::uint8_t> DbtMemoFile::ReadStoredBytes(std::int32_t block) {
    const std::string bytes = Collect(block, true);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string DbtMemoFile::Collect(std::int32_t block, bool keepZeros) {
    std::string bytes;
    if (block <= 0 || !EnsureOpen()) {
        return bytes;
    }
    const auto append = [&bytes, keepZeros](const unsigned char* data, std::size_t count) {
        if (keepZeros) {
            bytes.append(reinterpret_cast<const char*>(data), count);
        } else {
            AppendWithoutZeros(bytes, data, count);
        }
    };
    try {
        const platform::ApplicationState& state = platform::theAppState();
        // Stop ends a memo read that a run began, between two chunks; a read
        // outside any run (a row drawn later) reads the whole memo.
        const bool runActive = state.IsProcessRunning() != 0;
        const std::uint64_t length = GetLength();
        const std::uint64_t start = static_cast<std::uint64_t>(block) * kBlockSize;

        // FF FF opens a dBASE IV memo (a lone FF as the file's last byte too).
        std::array<unsigned char, 8> head{};
        Read(start, head.data(), head.size());
        const bool dbase4 =
            start < length && head[0] == kDbase4Mark && (start + 1 >= length || head[1] == kDbase4Mark);
        std::uint64_t position = start;
        std::uint64_t end = length;
        if (dbase4) {
            const auto dataLength =
                static_cast<std::int32_t>(std::uint32_t{head[4]} | (std::uint32_t{head[5]} << 8) |
                                          (std::uint32_t{head[6]} << 16) | (std::uint32_t{head[7]} << 24));
            if (dataLength < 0) {
                return bytes;
            }
            position = start + 8;
            end = std::min(length, start + static_cast<std::uint64_t>(dataLength));
        }

        std::array<unsigned char, kChunk> chunk{};
        while (position < end) {
            if (runActive && state.IsProcessRunning() == 0) {
                break;
            }
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - position));
            Read(position, chunk.data(), count);
            if (dbase4) {
                append(chunk.data(), count);
                position += count;
                continue;
            }
            // dBASE III: the memo ends before two end marks in a row, or
            // before an end mark that is the file's last byte.
            std::size_t k = 0;
            while (k < count) {
                const auto* mark =
                    static_cast<const unsigned char*>(std::memchr(&chunk[k], kEndMark, count - k));
                const std::size_t take =
                    mark == nullptr ? count - k : static_cast<std::size_t>(mark - &chunk[k]);
                append(&chunk[k], take);
                k += take;
                if (mark == nullptr) {
                    break;
                }
                const std::uint64_t markPosition = position + k;
                if (markPosition + 1 >= length) {
                    return bytes;
                }
                unsigned char next = 0;
                if (k + 1 < count) {
                    next = chunk[k + 1];
                } else {
                    Read(markPosition + 1, &next, 1);
                }
                if (next == kEndMark) {
                    return bytes;
                }
                bytes += static_cast<char>(kEndMark);
                ++k;
            }
            position += count;
        }
    } catch (const std::exception&) {
        // A failing read or no memory: the memo ends where that happened.
    }
    return bytes;
}
