/*
 * Stores long values on long-value data pages through a PageStore, and reads them back from the
 * stored reference. A reference packs the length and a kind into its first four bytes and a row
 * pointer into the next four. The kind says whether the bytes follow the reference in the row, sit
 * in one row, or run through a chain of rows each led by a 4-byte link. Short rows share the
 * writer's current page, which stays in memory until Flush or the next StartPage writes it; chain
 * pages are written as soon as they are filled.
 */
#include "LongValueWriter.h"

#include "LittleEndian.h"

#include <algorithm>

namespace engine::jet {

namespace {

constexpr std::uint8_t kKindInline = 0x80;
constexpr std::uint8_t kKindSingle = 0x40;
constexpr std::uint8_t kKindChain = 0x00;

LongValueReference Reference(std::size_t length, std::uint8_t kind, std::uint32_t pointer) {
    LongValueReference ref{};
    // Only the low 24 bits of the length are kept and the kind fills the top byte: length 300 with
    // kind 0x40 gives the word 0x4000012C.
    PutU32(ref.data(), static_cast<std::uint32_t>(length & 0xFFFFFF) | static_cast<std::uint32_t>(kind)
                                                                           << 24);
    PutU32(ref.data() + 4, pointer);
    return ref;
}

} // namespace

std::vector<std::uint8_t> LongValueWriter::Inline(std::span<const std::uint8_t> value) {
    const LongValueReference ref = Reference(value.size(), kKindInline, 0);
    std::vector<std::uint8_t> out(ref.size() + value.size());
    std::copy(ref.begin(), ref.end(), out.begin());
    std::copy(value.begin(), value.end(), out.begin() + static_cast<std::ptrdiff_t>(ref.size()));
    return out;
}

std::uint32_t LongValueWriter::StartPage() {
    // The page being replaced is written first, since only the current page is held in memory.
    Flush();
    m_currentNumber = m_store.AllocatePage();
    m_current.emplace(DataPage::kLongValueOwner);
    m_pages.push_back(m_currentNumber);
    return m_currentNumber;
}

std::uint32_t LongValueWriter::Place(std::span<const std::uint8_t> row) {
    if (!m_current || !m_current->HasRoomFor(row.size())) {
        StartPage();
    }
    return RowPointer(m_currentNumber, m_current->Add(row));
}

LongValueReference LongValueWriter::Store(std::span<const std::uint8_t> value) {
    if (value.size() <= kMaxSingleLongValue) {
        return Reference(value.size(), kKindSingle, Place(value));
    }
    // The last, shorter chunk goes first, onto the current page, so that the
    // full chunks before it can link to it; each full chunk fills a page.
    const std::size_t chunks = (value.size() + kMaxChainChunk - 1) / kMaxChainChunk;
    // With chunk size C and a value of 2C+5 bytes, chunks is 3 and lastStart is 2C. The 5-byte
    // tail goes out with a zero link, then chunk 1 is written linking to the tail, and chunk 0
    // linking to chunk 1; the reference gets chunk 0's pointer.
    const std::size_t lastStart = (chunks - 1) * kMaxChainChunk;
    std::vector<std::uint8_t> row(4, 0);
    row.insert(row.end(), value.begin() + static_cast<std::ptrdiff_t>(lastStart), value.end());
    std::uint32_t next = Place(row);

    // All full-chunk pages are taken and recorded in Pages() before any is written; chunk k goes
    // on fullPages[k].
    std::vector<std::uint32_t> fullPages(chunks - 1);
    for (std::uint32_t& page : fullPages) {
        page = m_store.AllocatePage();
        m_pages.push_back(page);
    }
    for (std::size_t k = chunks - 1; k-- > 0;) {
        row.assign(4, 0);
        PutU32(row.data(), next);
        const auto from = value.begin() + static_cast<std::ptrdiff_t>(k * kMaxChainChunk);
        row.insert(row.end(), from, from + static_cast<std::ptrdiff_t>(kMaxChainChunk));
        DataPage page(DataPage::kLongValueOwner);
        page.Add(row);
        m_store.WritePage(fullPages[k], page.Bytes());
        next = RowPointer(fullPages[k], 0);
    }
    return Reference(value.size(), kKindChain, next);
}

void LongValueWriter::Flush() {
    if (m_current) {
        m_store.WritePage(m_currentNumber, m_current->Bytes());
    }
}

std::optional<std::uint32_t> LongValueWriter::CurrentPage() const {
    if (!m_current) {
        return std::nullopt;
    }
    return m_currentNumber;
}

std::optional<std::vector<std::uint8_t>> LongValueWriter::Read(const PageStore& store,
                                                               std::span<const std::uint8_t> stored) {
    if (stored.size() < kLongValueHeader) {
        return std::nullopt;
    }
    const std::uint32_t word = GetU32(stored.data());
    const std::size_t length = word & 0xFFFFFF;
    const std::uint8_t kind = static_cast<std::uint8_t>(word >> 24);
    std::uint32_t pointer = GetU32(stored.data() + 4);
    if (kind == kKindInline) {
        // An inline reference carries its bytes itself, so exactly the stated length must follow
        // the header.
        if (stored.size() - kLongValueHeader != length) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(stored.begin() + kLongValueHeader, stored.end());
    }
    std::vector<std::uint8_t> value;
    value.reserve(length);
    Page page{};
    // A chain cannot be longer than the value has chunks; that bound also
    // stops a link that loops.
    for (std::size_t hops = 0; hops <= length / kMaxChainChunk + 1; ++hops) {
        store.ReadPage(PointerPage(pointer), page);
        const std::span<const std::uint8_t> row = DataPage::RowOf(page, PointerRow(pointer));
        if (kind == kKindSingle) {
            if (row.size() != length) {
                return std::nullopt;
            }
            return std::vector<std::uint8_t>(row.begin(), row.end());
        }
        if (kind != kKindChain || row.size() < 4 || value.size() + row.size() - 4 > length) {
            return std::nullopt;
        }
        value.insert(value.end(), row.begin() + 4, row.end());
        pointer = GetU32(row.data());
        // A zero link ends the chain; it is the link the tail row was written with.
        if (pointer == 0) {
            break;
        }
    }
    if (value.size() != length) {
        return std::nullopt;
    }
    return value;
}

} // namespace engine::jet
