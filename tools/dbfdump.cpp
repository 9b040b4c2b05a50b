// dbfdump [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES] TABLE
//
// Opens TABLE as the program's Open does and prints what the window would
// show: the structure tree lines in display order, indented two spaces per
// level; a line "--"; then one line per row of the records list, cells
// separated by a tab, with a backslash, a tab and a newline inside a cell
// written as \\, \t and \n. Exits 0 when the table opened, 1 with Open's
// message on stderr when Open would show a message instead, 2 on a usage
// mistake.

#include "ToolOpen.h"
#include "dbf/OpenView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Standard output gathered in a buffer (not zero-filled on the way) and
// written in large pieces.
class Output {
public:
    ~Output() { Flush(); }
    // Room for count more bytes: where they go. Commit says where they end.
    char* Reserve(std::size_t count) {
        if (m_size + count > m_capacity) {
            m_capacity = std::max(2 * m_capacity, m_size + count);
            auto bigger = std::make_unique_for_overwrite<char[]>(m_capacity);
            if (m_size > 0) {
                std::memcpy(bigger.get(), m_data.get(), m_size);
            }
            m_data = std::move(bigger);
        }
        return m_data.get() + m_size;
    }
    void Commit(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }
    void Append(std::string_view text) {
        if (text.empty()) {
            return; // an empty text has no bytes to copy (and may have no address)
        }
        char* p = Reserve(text.size());
        std::memcpy(p, text.data(), text.size());
        Commit(p + text.size());
    }
    void FlushWhenFull() {
        if (m_size >= kFlushAt) {
            Flush();
        }
    }
    void Flush() {
        std::fwrite(m_data.get(), 1, m_size, stdout);
        m_size = 0;
    }

private:
    static constexpr std::size_t kFlushAt = 256 * 1024;
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Copies the plain characters (ASCII other than a backslash, tab or newline)
// of text from `from` on to `to`, one byte each, up to the first other
// character or the end: where it stopped.
std::size_t CopyPlainRun(const wchar_t* text, std::size_t from, std::size_t count, char*& to) {
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen characters at a time, then eight, then four: all below 0x80,
    // they are packed into bytes, which are then looked at for the three
    // that are escaped.
    static_assert(sizeof(wchar_t) == 4);
    const __m128i high = _mm_set1_epi32(~0x7F);
    const __m128i zero = _mm_setzero_si128();
    const auto load = [text](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    };
    const auto ascii = [&](__m128i any) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, high), zero)) == 0xFFFF;
    };
    const auto escaped = [](__m128i bytes) {
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')),
                                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        return _mm_movemask_epi8(found) != 0;
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i a = load(i);
        const __m128i b = load(i + 4);
        const __m128i c = load(i + 8);
        const __m128i d = load(i + 12);
        if (!ascii(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) {
            break;
        }
        // Every value is below 0x80: the saturating packs keep it.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        if (escaped(bytes)) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        to += 16;
    }
    if (i + 8 <= count) {
        const __m128i a = load(i);
        const __m128i b = load(i + 4);
        if (ascii(_mm_or_si128(a, b))) {
            const __m128i words = _mm_packs_epi32(a, b);
            const __m128i bytes = _mm_packus_epi16(words, words);
            if (!escaped(bytes)) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
                to += 8;
                i += 8;
            }
        }
    }
    if (i + 4 <= count) {
        const __m128i a = load(i);
        if (ascii(a)) {
            const __m128i words = _mm_packs_epi32(a, a);
            const __m128i bytes = _mm_packus_epi16(words, words);
            if (!escaped(bytes)) {
                const int four = _mm_cvtsi128_si32(bytes);
                std::memcpy(to, &four, 4);
                to += 4;
                i += 4;
            }
        }
    }
#endif
    for (; i < count; ++i) {
        const auto u = static_cast<std::uint32_t>(text[i]);
        if (u >= 0x80 || u == '\\' || u == '\t' || u == '\n') {
            break;
        }
        *to++ = static_cast<char>(u);
    }
    return i;
}

// Appends a cell as UTF-8, as tools::ToUtf8 writes it (characters U+DC80 to
// U+DCFF stand for raw bytes; other surrogates and values beyond Unicode
// become U+FFFD), with a backslash, a tab and a newline escaped. Written out
// for speed: it runs once per cell.
void AppendCell(Output& out, const std::wstring& text) {
    char* p = out.Reserve(4 * text.size());
    const auto put = [&p](char32_t byte) { *p++ = static_cast<char>(byte); };
    const std::size_t count = text.size();
    // Most characters are plain ASCII: runs of them are copied as they are,
    // the others go one by one.
    for (std::size_t i = CopyPlainRun(text.data(), 0, count, p); i < count;
         i = CopyPlainRun(text.data(), i, count, p)) {
        auto c = static_cast<char32_t>(text[i++]);
        if (c < 0x80) {
            put(U'\\');
            put(c == U'\t' ? U't' : c == U'\n' ? U'n' : c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            put(c - 0xDC00);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            put(0xEF);
            put(0xBF);
            put(0xBD);
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    out.Commit(p);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tools::ParseToolOptions(argc, argv, error);
    if (!options || options->positional.size() != 1) {
        std::cerr << (error.empty() ? "one table expected" : error) << "\n"
                  << "usage: dbfdump [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES] TABLE\n";
        return 2;
    }
    platform::ApplicationState state;
    SourceTable table;
    std::vector<TreeLine> tree;
    const OpenOutcome outcome = tools::OpenTableForTool(*options, options->positional[0], state, table, tree);
    if (!outcome.opened) {
        return 1;
    }

    Output out;
    for (const TreeLine& line : tree) {
        out.Append(std::string(static_cast<std::size_t>(2 * line.level), ' '));
        out.Append(tools::ToUtf8(line.text));
        out.Append("\n");
    }
    out.Append("--\n");
    out.Flush();

    DbfBaseClass& reader = *table.m_pReader;
    if (reader.m_fields.empty()) {
        std::fflush(stdout);
        std::cerr << tools::ToUtf8(kNoRecordsFoundMessage) << "\n";
        return 1;
    }
    const int rows = RecordsToLoad(reader);
    const int cells = CellCount(reader);
    const int shiftStart = reader.m_nShiftStartRecord;
    const int shiftBytes = reader.m_nShiftBytes;
    std::wstring text;
    for (int record = 0; record < rows && state.IsProcessRunning(); ++record) {
        for (int field = 0; field < cells; ++field) {
            if (field > 0) {
                out.Append("\t");
            }
            CellText(reader, record, field, shiftStart, shiftBytes, text);
            AppendCell(out, text);
        }
        out.Append("\n");
        out.FlushWhenFull();
    }
    out.Flush();
    state.SetProcessRunning(0);
    return outcome.message.empty() ? 0 : 1;
}
