#include "DbtMemoFile.h"

#include "platform/ApplicationState.h"
#include "platform/CodePage.h"

#include <array>
#include <exception>
#include <optional>

namespace {

constexpr unsigned char kEndMark = 0x1A;
constexpr unsigned char kDbase4Mark = 0xFF;

// Sequential byte access to a memo file through chunks; a position at or
// past the end of the file has no byte.
class ByteSource {
public:
    ByteSource(MemoFile& file, std::uint64_t length) : m_file(file), m_length(length) {}

    // Whether a chunk was fetched by the last At() call: the caller's cue to
    // look at the process-running flag.
    bool Refilled() const { return m_refilled; }

    std::optional<unsigned char> At(std::uint64_t position) {
        m_refilled = false;
        if (position >= m_length) {
            return std::nullopt;
        }
        if (!m_valid || position < m_start || position >= m_start + m_chunk.size()) {
            m_start = position - position % m_chunk.size();
            m_chunk.fill(0);
            m_file.Read(m_start, m_chunk.data(), m_chunk.size());
            m_valid = true;
            m_refilled = true;
        }
        return m_chunk[static_cast<std::size_t>(position - m_start)];
    }

private:
    MemoFile& m_file;
    const std::uint64_t m_length;
    std::array<unsigned char, 4096> m_chunk{};
    std::uint64_t m_start = 0;
    bool m_valid = false;
    bool m_refilled = false;
};

} // namespace

std::wstring DbtMemoFile::ReadText(std::int32_t block) {
    if (block <= 0 || !EnsureOpen()) {
        return L"";
    }
    std::string bytes;
    try {
        const platform::ApplicationState& state = platform::theAppState();
        // Stop ends a memo read that a run began; a read outside any run (a
        // row drawn later) reads the whole memo.
        const bool runActive = state.IsProcessRunning() != 0;
        const std::uint64_t length = GetLength();
        ByteSource source(*this, length);
        const std::uint64_t start = static_cast<std::uint64_t>(block) * kBlockSize;

        bool dbase4 = false;
        std::int64_t dataLength = 0;
        for (std::int64_t i = 0;;) {
            const std::uint64_t p = start + static_cast<std::uint64_t>(i);
            if (p > length) {
                break;
            }
            const unsigned char byte = source.At(p).value_or(0);
            if (source.Refilled() && runActive && state.IsProcessRunning() == 0) {
                break;
            }
            if (byte == kEndMark && !dbase4) {
                const std::optional<unsigned char> next = source.At(p + 1);
                if (!next || *next == kEndMark) {
                    break;
                }
            }
            if (dbase4 && i >= dataLength) {
                break;
            }
            if (byte == kDbase4Mark && i == 0) {
                const std::optional<unsigned char> next = source.At(p + 1);
                if (!next || *next == kDbase4Mark) {
                    dbase4 = true;
                    std::array<unsigned char, 4> stored{};
                    Read(start + 4, stored.data(), stored.size());
                    dataLength = static_cast<std::int32_t>(
                        std::uint32_t{stored[0]} | (std::uint32_t{stored[1]} << 8) |
                        (std::uint32_t{stored[2]} << 16) | (std::uint32_t{stored[3]} << 24));
                    if (dataLength < 0) {
                        break;
                    }
                    i = 8;
                    continue;
                }
            }
            if (byte != 0) {
                bytes += static_cast<char>(byte);
            }
            ++i;
        }
    } catch (const std::exception&) {
        // A failing read or no memory: the text ends where that happened.
    }
    return platform::CodePage::ToWide(bytes);
}
