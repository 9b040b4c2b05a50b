#include "GeneralSortKey.h"

#include "GeneralSortCodes.h"
#include "JetText.h"

namespace engine::jet {

namespace {

constexpr std::size_t kKeyedUnits = 255;
constexpr std::uint8_t kTextEnd = 0x01;
constexpr std::uint8_t kKeyEnd = 0x00;
// Stands for the secondary code of a unit that has none; trailing ones, and
// the smaller values, are dropped.
constexpr std::uint8_t kNoSecondary = 0x02;
constexpr std::uint8_t kSmallKanaMark = 2;
constexpr std::uint8_t kKanaMark = 3; // trailing ones are dropped
constexpr std::uint8_t kKanaMarkByte = 0x80;
constexpr std::uint8_t kKanaTail[] = {0xFF, 0x02, 0x80, 0xFF, 0x80};
constexpr std::uint8_t kKanaBeforeUnprintable = 0xFF;
constexpr std::uint16_t kUnprintablePosition = 0x8000;
constexpr std::uint8_t kUnprintableMark = 0x06;

// A code in as many big-endian bytes as it needs.
void AppendCode(std::vector<std::uint8_t>& out, std::uint32_t code) {
    int shift = 24;
    while (shift > 0 && (code >> shift) == 0) {
        shift -= 8;
    }
    for (; shift >= 0 && code != 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(code >> shift));
    }
}

// The secondary codes of a text: one per unit with a primary code up to the
// last unit that has one of its own (kNoSecondary standing for the others).
class SecondaryCodes {
public:
    // Codes of the units before `position` that have none.
    void FillTo(std::size_t position) {
        for (; m_units < position; ++m_units) {
            m_codes.push_back(kNoSecondary);
        }
    }
    void Add(std::size_t position, std::uint16_t code) {
        FillTo(position);
        AppendCode(m_codes, code);
        ++m_units;
    }
    // A modifier raises the last code; with none yet it opens the list.
    void Modify(std::size_t position, std::uint8_t amount) {
        FillTo(position);
        if (m_codes.empty()) {
            m_codes.push_back(amount);
            m_opened = true;
        } else {
            m_codes.back() = static_cast<std::uint8_t>(m_codes.back() + amount);
        }
    }
    // Where the unprintable tail places a unit at `position`: counted in
    // bytes of these codes, as if the units after the last code had one each.
    std::size_t Place(std::size_t position) const {
        return m_codes.size() + (position - m_units) - (m_opened ? 1 : 0);
    }
    void AppendTo(std::vector<std::uint8_t>& key) {
        while (!m_codes.empty() && m_codes.back() <= kNoSecondary) {
            m_codes.pop_back();
        }
        key.insert(key.end(), m_codes.begin(), m_codes.end());
    }

private:
    std::vector<std::uint8_t> m_codes;
    std::size_t m_units = 0; // units the codes account for
    bool m_opened = false;   // a modifier came before any code
};

void AppendKanaMarks(std::vector<std::uint8_t>& key, std::vector<std::uint8_t> marks) {
    while (!marks.empty() && marks.back() == kKanaMark) {
        marks.pop_back();
    }
    // Three marks of two bits to a byte.
    for (std::size_t i = 0; i < marks.size(); i += 3) {
        std::uint8_t byte = kKanaMarkByte;
        for (std::size_t j = 0; j < 3 && i + j < marks.size(); ++j) {
            byte = static_cast<std::uint8_t>(byte | marks[i + j] << (4 - 2 * j));
        }
        key.push_back(byte);
    }
    key.insert(key.end(), std::begin(kKanaTail), std::end(kKanaTail));
}

} // namespace

std::vector<std::uint8_t> GeneralSortKey(std::wstring_view text) {
    std::u16string units = ToUtf16(text);
    if (units.size() > kKeyedUnits) {
        units.resize(kKeyedUnits);
    }
    while (!units.empty() && units.back() == u' ') {
        units.pop_back();
    }

    std::vector<std::uint8_t> key;
    SecondaryCodes secondary;
    std::vector<std::uint8_t> kanaMarks;
    bool kana = false;
    std::vector<std::uint8_t> unprintable;
    std::size_t position = 0; // units with a primary code so far
    for (char16_t unit : units) {
        const SortCode code = GeneralSortCode(unit);
        const std::size_t at = position;
        if (code.primary != 0) {
            AppendCode(key, code.primary);
            ++position;
        }
        switch (code.kind) {
        case SortCodeKind::Plain:
        case SortCodeKind::Ignored:
            break;
        case SortCodeKind::Accented:
        case SortCodeKind::SmallKana:
        case SortCodeKind::Kana:
            if (code.secondary != 0) {
                secondary.Add(at, code.secondary);
            }
            if (code.kind != SortCodeKind::Accented) {
                kana = true;
                kanaMarks.push_back(code.kind == SortCodeKind::SmallKana ? kSmallKanaMark : kKanaMark);
            }
            break;
        case SortCodeKind::Modifier:
            secondary.Modify(at, static_cast<std::uint8_t>(code.secondary));
            break;
        case SortCodeKind::Unprintable: {
            const auto place =
                static_cast<std::uint16_t>(kUnprintablePosition | (7 + 4 * secondary.Place(at)));
            unprintable.push_back(static_cast<std::uint8_t>(place >> 8));
            unprintable.push_back(static_cast<std::uint8_t>(place));
            unprintable.push_back(kUnprintableMark);
            AppendCode(unprintable, code.secondary);
            break;
        }
        }
    }

    key.push_back(kTextEnd);
    secondary.AppendTo(key);
    if (kana || !unprintable.empty()) {
        key.push_back(kTextEnd);
        key.push_back(kTextEnd);
        if (kana) {
            AppendKanaMarks(key, std::move(kanaMarks));
            if (!unprintable.empty()) {
                key.push_back(kKanaBeforeUnprintable);
            }
        }
        if (!unprintable.empty()) {
            key.push_back(kTextEnd);
            key.insert(key.end(), unprintable.begin(), unprintable.end());
        }
    }
    key.push_back(kKeyEnd);
    return key;
}

} // namespace engine::jet
