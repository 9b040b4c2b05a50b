/*
 * Converts between byte strings in Windows-numbered code pages and wide text, with iconv doing the
 * underlying conversion. Each page gets a Converter that is built once and kept for the life of
 * the process. A single-byte page gets a 256-entry table and its reverse map; a multi-byte page
 * goes through iconv descriptors kept per thread. ToWide and FromWide first try a quick path for
 * text below 0x80 on pages that keep ASCII, then use the table or iconv. Bytes that cannot be
 * decoded become escape characters, and FromWide turns them back into the same bytes. The process
 * page is held in an atomic, filled from the environment at startup and changed by
 * SetProcessCodePage only after a support check.
 */
#include "CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Escapes run from U+F700 to U+F7FF as U+F700 plus the byte, so byte 0xA5 becomes U+F7A5.
constexpr wchar_t kEscapeBase = 0xF700;
constexpr int kFallbackCodePage = 1252;

// DefaultForEnvironment does not check support, so the stored page may be one FindConverter
// refuses; ConverterFor then serves the fallback page's converter for it.
std::atomic<int> g_processCodePage{CodePage::DefaultForEnvironment()};

// Turns a Windows number into an iconv encoding name: 28592 gives "ISO-8859-2", 1251 gives
// "CP1251". Only iconv_open decides whether that name exists.
std::string IconvName(int codePage) {
    if (codePage == 65001) {
        return "UTF-8";
    }
    if (codePage >= 28591 && codePage <= 28605) {
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    if (codePage == 20866) {
        return "KOI8-R";
    }
    if (codePage == 21866) {
        return "KOI8-U";
    }
    return "CP" + std::to_string(codePage);
}

// Pages listed here convert through iconv on every call instead of a byte table, because one
// character can take several bytes.
bool IsMultiByte(int codePage) {
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 65001:
        return true;
    default:
        return false;
    }
}

// A conversion for one code page. Single-byte pages use tables built once;
// multi-byte pages convert through iconv with a descriptor per thread.
struct Converter {
    // The page this converter was built for. ConverterFor can return it for another number (the
    // fallback), so the conversions pass conv->codePage on to iconv, not the caller's number.
    int codePage = 0;
    bool multiByte = false;
    bool keepsAscii = false; // bytes 0x00-0x7F are the characters U+0000-U+007F
    // Filled only for single-byte pages: entry b is byte b's character or its escape.
    std::array<wchar_t, 256> toWide{};
    // Reverse of toWide. BuildConverter accepts the page only when all 256 characters are distinct
    // keys here.
    std::unordered_map<wchar_t, unsigned char> fromWide;
};

// On a single-byte page, an unconvertible byte from 0x80 to 0x9F becomes the C1 control of the
// same number, e.g. 0x81 becomes U+0081. Any other byte becomes kEscapeBase + b, e.g. 0x81 on a
// multi-byte page becomes U+F781.
wchar_t EscapeByte(unsigned char b, bool singleByte) {
    if (singleByte && b >= 0x80 && b <= 0x9F) {
        return static_cast<wchar_t>(b);
    }
    return static_cast<wchar_t>(kEscapeBase + b);
}

// Resets the descriptor first so no shift state from an earlier byte carries over. Succeeds only
// when the byte yields exactly one wide character.
bool ConvertOneByte(iconv_t cd, unsigned char b, wchar_t& out) {
    char in = static_cast<char>(b);
    char* inPtr = &in;
    std::size_t inLeft = 1;
    wchar_t result[4] = {};
    char* outPtr = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof(result);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        return false;
    }
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft); // flush pages that hold back base letters
    // After the flush, exactly one wchar_t of the buffer must be used: a byte giving nothing, or a
    // base letter plus a mark, counts as failure.
    if (outLeft != sizeof(result) - sizeof(wchar_t)) {
        return false;
    }
    out = result[0];
    return true;
}

std::unique_ptr<Converter> BuildConverter(int codePage) {
    // Opens a descriptor from the page to WCHAR_T. A nullptr return means the page is unsupported,
    // and FindConverter remembers that.
    iconv_t cd = iconv_open("WCHAR_T", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    auto conv = std::make_unique<Converter>();
    conv->codePage = codePage;
    conv->multiByte = IsMultiByte(codePage);
    if (!conv->multiByte) {
        for (int b = 0; b < 256; ++b) {
            wchar_t wc = 0;
            if (!ConvertOneByte(cd, static_cast<unsigned char>(b), wc)) {
                wc = EscapeByte(static_cast<unsigned char>(b), true);
            }
            conv->toWide[static_cast<std::size_t>(b)] = wc;
            // emplace keeps the first byte for a character already present, so a duplicate leaves
            // fromWide smaller than 256 and the check below rejects the page.
            conv->fromWide.emplace(wc, static_cast<unsigned char>(b));
        }
    }
    // Tested for every page, multi-byte ones too, by converting 0x00-0x7F one byte at a time.
    conv->keepsAscii = true;
    for (int b = 0; b < 0x80; ++b) {
        wchar_t wc = 0;
        if (!ConvertOneByte(cd, static_cast<unsigned char>(b), wc) || wc != static_cast<wchar_t>(b)) {
            conv->keepsAscii = false;
        }
    }
    iconv_close(cd);
    // A page on which two bytes read as one character (or as the escape of
    // another byte) would give the wrong byte back: it is not supported.
    if (!conv->multiByte && conv->fromWide.size() != conv->toWide.size()) {
        return nullptr;
    }
    return conv;
}

// A process-wide cache under one mutex. Successes and failures are both remembered, so each page
// is built at most once and a refused page is never retried.
const Converter* FindConverter(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Converter>> converters; // never shrinks: pointers stay valid
    static std::map<int, bool> unsupported;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = converters.find(codePage); it != converters.end()) {
        return it->second.get();
    }
    if (unsupported.count(codePage) != 0) {
        return nullptr;
    }
    auto conv = BuildConverter(codePage);
    if (!conv) {
        unsupported[codePage] = true;
        return nullptr;
    }
    return (converters[codePage] = std::move(conv)).get();
}

// A one-entry cache per thread in front of FindConverter, so repeated calls for the same page skip
// the mutex. An unsupported page resolves to the 1252 converter, and that result is cached under
// the requested number.
const Converter* ConverterFor(int codePage) {
    thread_local int cachedPage = -1;
    thread_local const Converter* cached = nullptr;
    if (codePage != cachedPage) {
        cached = FindConverter(codePage);
        if (cached == nullptr) {
            cached = FindConverter(kFallbackCodePage);
        }
        cachedPage = codePage;
    }
    return cached;
}

// One iconv descriptor per thread, direction and code page.
class IconvCache {
public:
    // Runs at thread exit for the thread_local cache and closes every descriptor that thread
    // opened.
    ~IconvCache() {
        for (auto& [key, cd] : m_descriptors) {
            iconv_close(cd);
        }
    }
    iconv_t Get(int codePage, bool toWide) {
        // The sign separates the two directions: page 932 to wide uses key 932, wide to page 932
        // uses -932.
        const long key = toWide ? codePage : -codePage;
        if (auto it = m_descriptors.find(key); it != m_descriptors.end()) {
            return it->second;
        }
        const std::string name = IconvName(codePage);
        iconv_t cd = toWide ? iconv_open("WCHAR_T", name.c_str()) : iconv_open(name.c_str(), "WCHAR_T");
        // A failed open is returned but not stored, so the next call tries iconv_open again.
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            return cd;
        }
        m_descriptors.emplace(key, cd);
        return cd;
    }

private:
    std::unordered_map<long, iconv_t> m_descriptors;
};

iconv_t ThreadIconv(int codePage, bool toWide) {
    // Kept per thread because a descriptor carries conversion state and must not be shared between
    // threads.
    thread_local IconvCache cache;
    return cache.Get(codePage, toWide);
}

// Whether every unit of the text is below 0x80: `mask` has the bits that
// must be clear in a 64-bit word of units. Eight bytes at a time, whatever
// the compiler makes of it.
template <typename Unit> bool AllBelow0x80(const Unit* units, std::size_t count, std::uint64_t mask) {
    // Two units per word for a 4-byte wchar_t, eight for bytes.
    constexpr std::size_t kPerWord = sizeof(std::uint64_t) / sizeof(Unit);
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + kPerWord <= count; i += kPerWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, units + i, sizeof(word));
        // ORs whole words together; a single test of the combined bits after the loop answers for
        // all of them.
        seen |= word;
    }
    bool below = (seen & mask) == 0;
    for (; i < count; ++i) {
        // The tail is checked unit by unit as unsigned, so a negative value cannot pass as small.
        below = below && static_cast<std::make_unsigned_t<Unit>>(units[i]) < 0x80;
    }
    return below;
}

// Only the U+F7xx escapes count here; the C1 escapes of single-byte pages are ordinary characters
// found in fromWide.
bool IsEscape(wchar_t c) {
    return c >= kEscapeBase && c <= kEscapeBase + 0xFF;
}

// Encodes a run of text that holds no escaped byte.
void EncodeRun(iconv_t cd, std::wstring_view run, std::string& out) {
    // Resets the descriptor so state left by an earlier run cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Four bytes per character plus slack; a longer result is handled by the E2BIG loop, which
    // drains the buffer and goes on.
    std::vector<char> buffer(run.size() * 4 + 16);
    char* inPtr = reinterpret_cast<char*>(const_cast<wchar_t*>(run.data()));
    std::size_t inLeft = run.size() * sizeof(wchar_t);
    while (true) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        // Once all input is used, a call with null input writes any sequence the page needs to
        // return to its initial state.
        const std::size_t rc = inLeft == 0 ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                           : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        if (rc != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) {
                break;
            }
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        out += '?'; // a character the code page cannot encode
        inPtr += sizeof(wchar_t);
        inLeft -= sizeof(wchar_t);
        // iconv stopped on the character it could not encode, so stepping one wchar_t past it
        // resumes at the next one; the reset clears whatever state the failure left.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

// Appends decoded characters. A character of the page that falls among the
// escapes (UTF-8's private-use U+F700..U+F7FF, Big5 extension characters of
// 950) would come back as one byte: its bytes stay escaped instead.
void AppendDecoded(std::wstring& out, const wchar_t* chars, std::size_t count, int codePage) {
    for (std::size_t i = 0; i < count; ++i) {
        const wchar_t c = chars[i];
        if (!IsEscape(c)) {
            out += c;
            continue;
        }
        std::string bytes;
        // To tell a real character apart from one that only looks like an escape, it is encoded
        // back with the page's from-wide descriptor.
        iconv_t cd = ThreadIconv(codePage, false);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            EncodeRun(cd, std::wstring_view(&c, 1), bytes);
        }
        // When the character cannot be encoded back, it is kept as it is.
        if (bytes.empty() || bytes == "?") {
            out += c;
            continue;
        }
        // For example, UTF-8 U+F7A5 encodes to EF 9E A5, stored as U+F7EF U+F79E U+F7A5, which
        // FromWide turns back into those three bytes.
        for (unsigned char b : bytes) {
            out += EscapeByte(b, false);
        }
    }
}

// Decodes the one character at the start of the bytes: returns its length
// (1 to 4 bytes) and sets the character, or returns 0 when the bytes there are
// invalid or cut short.
std::size_t DecodeOne(iconv_t cd, std::string_view bytes, wchar_t& out) {
    // Tries prefixes of 1 to 4 bytes, each from a reset descriptor. EINVAL means the prefix is
    // incomplete, so the next pass adds a byte.
    for (std::size_t length = 1; length <= std::min<std::size_t>(bytes.size(), 4); ++length) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(bytes.data());
        std::size_t inLeft = length;
        wchar_t result[4] = {};
        char* outPtr = reinterpret_cast<char*>(result);
        std::size_t outLeft = sizeof(result);
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<std::size_t>(-1) && errno == EINVAL) {
            continue; // cut short: try one byte more
        }
        // Any other error, input left over, or anything but exactly one character out means the
        // bytes here do not decode.
        if (rc == static_cast<std::size_t>(-1) || inLeft != 0 ||
            outLeft != sizeof(result) - sizeof(wchar_t)) {
            return 0;
        }
        out = result[0];
        return length;
    }
    return 0;
}

std::wstring MultiByteToWide(std::string_view bytes, int codePage) {
    std::wstring out;
    iconv_t cd = ThreadIconv(codePage, true);
    // Without a descriptor, bytes below 0x80 pass as themselves and every other byte is escaped,
    // so the bytes can still be restored.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char b : bytes) {
            out += b < 0x80 ? static_cast<wchar_t>(b) : EscapeByte(b, false);
        }
        return out;
    }
    std::vector<wchar_t> buffer(bytes.size() + 4);
    std::size_t pos = 0;
    // Each pass converts the whole rest in bulk. On failure it redoes from pos one character at a
    // time, escapes the first bad byte, and starts a new bulk pass after it. E.g. UTF-8 "A\xFFB"
    // gives 'A', U+F7FF, then 'B' from the next bulk pass.
    while (pos < bytes.size()) {
        // The whole rest at once; most text is valid.
        const std::size_t outMark = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(bytes.data() + pos);
        std::size_t inLeft = bytes.size() - pos;
        bool failed = false;
        while (true) {
            char* outPtr = reinterpret_cast<char*>(buffer.data());
            std::size_t outLeft = buffer.size() * sizeof(wchar_t);
            const std::size_t rc = inLeft == 0 ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                               : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // Saved before AppendDecoded, which calls iconv again and can change errno.
            const int error = errno;
            AppendDecoded(out, buffer.data(),
                          static_cast<std::size_t>(reinterpret_cast<wchar_t*>(outPtr) - buffer.data()),
                          codePage);
            if (rc != static_cast<std::size_t>(-1)) {
                if (inLeft == 0) {
                    return out;
                }
                continue;
            }
            if (error != E2BIG) {
                failed = true;
                break;
            }
        }
        if (!failed) {
            break;
        }
        // An invalid or cut-short sequence somewhere after pos. Where iconv
        // stopped is not always where that sequence begins (some pages take
        // an unassigned pair whole before they refuse it), so go again one
        // character at a time: keep the first byte of the first sequence that
        // does not decode, and go on at the next byte.
        out.resize(outMark);
        while (pos < bytes.size()) {
            wchar_t c = 0;
            const std::size_t length = DecodeOne(cd, bytes.substr(pos), c);
            if (length == 0) {
                out += EscapeByte(static_cast<unsigned char>(bytes[pos]), false);
                ++pos;
                // Returns to the bulk attempt, which now starts at the byte after the escaped one.
                break;
            }
            AppendDecoded(out, &c, 1, codePage);
            pos += length;
        }
    }
    return out;
}

// Splits the text at U+F7xx escapes: each run between them goes through iconv, and each escape is
// written as its own byte.
std::string WideToMultiByte(std::wstring_view text, int codePage) {
    std::string out;
    iconv_t cd = ThreadIconv(codePage, false);
    std::size_t runStart = 0;
    // Letting i reach size() flushes the final run after the last escape.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsEscape(text[i])) {
            continue;
        }
        const std::wstring_view run = text.substr(runStart, i - runStart);
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // Without a descriptor, characters below 0x80 pass through and all others become '?'.
            for (wchar_t c : run) {
                out += c < 0x80 ? static_cast<char>(c) : '?';
            }
        } else if (!run.empty()) {
            EncodeRun(cd, run, out);
        }
        if (i < text.size()) {
            out += static_cast<char>(text[i] - kEscapeBase); // an escaped byte comes back as itself
        }
        runStart = i + 1;
    }
    return out;
}

// Chooses by language, with overrides for a Chinese region and for script modifiers. A language
// not in the table gives 1252.
int LanguageCodePage(const std::string& language, const std::string& region, const std::string& modifier) {
    static const std::map<std::string, int> byLanguage = {
        {"pl", 1250}, {"cs", 1250}, {"sk", 1250},  {"hu", 1250},  {"sl", 1250}, {"hr", 1250}, {"ro", 1250},
        {"sq", 1250}, {"bs", 1250}, {"hsb", 1250}, {"dsb", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251},
        {"bg", 1251}, {"mk", 1251}, {"sr", 1251},  {"kk", 1251},  {"ky", 1251}, {"tt", 1251}, {"mn", 1251},
        {"ba", 1251}, {"tg", 1251}, {"cv", 1251},  {"os", 1251},  {"el", 1253}, {"tr", 1254}, {"az", 1254},
        {"uz", 1254}, {"he", 1255}, {"yi", 1255},  {"iw", 1255},  {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
        {"ps", 1256}, {"ug", 1256}, {"sd", 1256},  {"ckb", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257},
        {"vi", 1258}, {"th", 874},  {"ja", 932},   {"ko", 949}};
    if (language == "zh") {
        // zh_TW, zh_HK and zh_MO give 950; zh_CN or zh alone gives 936.
        return (region == "TW" || region == "HK" || region == "MO") ? 950 : 936;
    }
    // Checked before the table, which maps sr to 1251; sr@latin gives 1250.
    if (language == "sr" && modifier == "latin") {
        return 1250;
    }
    if ((language == "az" || language == "uz") && modifier == "cyrillic") {
        return 1251;
    }
    if (auto it = byLanguage.find(language); it != byLanguage.end()) {
        return it->second;
    }
    return kFallbackCodePage;
}

} // namespace

int CodePage::DefaultForLocaleName(std::string_view localeName) {
    // language[_REGION][.charset][@modifier]
    const std::size_t end = localeName.find_first_of("_.@");
    // The language is everything before the first '_', '.' or '@', or the whole name if none
    // occurs. "sr_RS.UTF-8@latin" gives language "sr", region "RS" and modifier "latin", hence
    // 1250.
    const std::string language(localeName.substr(0, end));
    std::string region;
    if (end != std::string_view::npos && localeName[end] == '_') {
        const std::size_t regionEnd = localeName.find_first_of(".@", end + 1);
        // When no '.' or '@' follows, regionEnd is npos and substr takes the rest of the name.
        region = std::string(localeName.substr(end + 1, regionEnd - (end + 1)));
    }
    std::string modifier;
    if (const std::size_t at = localeName.find('@'); at != std::string_view::npos) {
        modifier = std::string(localeName.substr(at + 1));
    }
    return LanguageCodePage(language, region, modifier);
}

int CodePage::DefaultForEnvironment() {
    // Checked in this order, and the first variable that is set and not empty decides; a name like
    // "C" is not in the table and gives 1252.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return DefaultForLocaleName(value);
        }
    }
    return kFallbackCodePage;
}

bool CodePage::IsSupported(int codePage) {
    // Page numbers of zero or below are refused without a lookup. A supported page has its
    // converter built and cached as a side effect.
    return codePage > 0 && FindConverter(codePage) != nullptr;
}

bool CodePage::SetProcessCodePage(int codePage) {
    if (!IsSupported(codePage)) {
        return false;
    }
    // Stored only after the support check, so a refused number leaves the current page as it was.
    g_processCodePage.store(codePage);
    return true;
}

int CodePage::GetProcessCodePage() {
    return g_processCodePage.load();
}

std::wstring CodePage::ToWide(std::string_view bytes) {
    return ToWide(bytes, GetProcessCodePage());
}

bool CodePage::KeepsAscii(int codePage) {
    // Goes through ConverterFor, so an unsupported page reports the fallback page's answer.
    return ConverterFor(codePage)->keepsAscii;
}

bool CodePage::KeepsAscii() {
    return KeepsAscii(GetProcessCodePage());
}

std::wstring CodePage::ToWide(std::string_view bytes, int codePage) {
    std::wstring out;
    ToWide(bytes, codePage, out);
    return out;
}

namespace {

// Copies bytes below 0x80 to characters of the same value, from the start
// up to the first byte from 0x80 on or the end: how many it copied.
std::size_t WidenAsciiStart(const char* bytes, std::size_t count, wchar_t* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4);
    // Sixteen at a time.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // A nonzero mask means some byte has its top bit set. The scalar loop below then copies
        // the bytes before it one by one.
        if (_mm_movemask_epi8(v) != 0) {
            break;
        }
        // Zero-extends the bytes to 16 bits and then to 32 bits; four stores each write four
        // wchar_t.
        const __m128i low = _mm_unpacklo_epi8(v, zero);
        const __m128i high = _mm_unpackhi_epi8(v, zero);
        auto* to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    }
    // Eight more when no sixteen are left.
    if (i + 8 <= count && i + 16 > count) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v) == 0) {
            const __m128i low = _mm_unpacklo_epi8(v, zero);
            auto* to = reinterpret_cast<__m128i*>(out + i);
            _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
            i += 8;
        }
    }
#endif
    for (; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            break;
        }
        out[i] = static_cast<wchar_t>(b);
    }
    return i;
}

} // namespace

void CodePage::ToWide(std::string_view bytes, int codePage, std::wstring& out) {
    const Converter* conv = ConverterFor(codePage);
    std::size_t done = 0;
    if (conv->keepsAscii) {
        // Most field bytes are ASCII, which such a page maps to itself.
        out.resize(bytes.size());
        // The ASCII start is written straight into out, and done counts how far it got.
        done = WidenAsciiStart(bytes.data(), bytes.size(), out.data());
        if (done == bytes.size()) {
            return;
        }
    }
    if (conv->multiByte) {
        // The multi-byte path converts the whole input again from the start, because the ASCII
        // start already written is replaced.
        out = MultiByteToWide(bytes, conv->codePage);
        return;
    }
    // A single-byte page: its table from the first byte the ASCII copy left.
    out.resize(bytes.size());
    wchar_t* to = out.data();
    for (std::size_t i = done; i < bytes.size(); ++i) {
        to[i] = conv->toWide[static_cast<unsigned char>(bytes[i])];
    }
}

std::string CodePage::FromWide(std::wstring_view text) {
    return FromWide(text, GetProcessCodePage());
}

std::string CodePage::FromWide(std::wstring_view text, int codePage) {
    const Converter* conv = ConverterFor(codePage);
    // Most texts are ASCII.
    static_assert(sizeof(wchar_t) == 4);
    // With a 4-byte wchar_t each word holds two units, and the mask covers every bit from 0x80 up
    // in each, so only text wholly below 0x80 passes. Each character then becomes the byte of the
    // same value.
    if (conv->keepsAscii && AllBelow0x80(text.data(), text.size(), 0xFFFFFF80FFFFFF80ull)) {
        return std::string(text.begin(), text.end());
    }
    if (conv->multiByte) {
        return WideToMultiByte(text, conv->codePage);
    }
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The table is tried first, so a C1 control a single-byte page produced for an unassigned
        // byte comes back as that byte; then U+F7xx escapes; anything else becomes '?'.
        if (auto it = conv->fromWide.find(c); it != conv->fromWide.end()) {
            out[i] = static_cast<char>(it->second);
        } else if (IsEscape(c)) {
            out[i] = static_cast<char>(c - kEscapeBase);
        } else {
            out[i] = '?';
        }
    }
    return out;
}

} // namespace platform
