// make_tables [--records N] [--seed S] [--memo-every K] [--big-memo-mb M] FOLDER
//
// Writes the benchmark tables into FOLDER:
//   dbase.dbf + dbase.dbt      dBASE III table with a .DBT memo file
//   vfp.dbf + vfp.fpt          Visual FoxPro table with an .FPT memo file
//   dbase_damaged.dbf/.dbt     copies whose header no longer says how many
//   vfp_damaged.dbf/.fpt       records there are, how long the header is or
//                              how long a record is (bytes 4-11 zeroed)
// Every record is about 150 bytes and holds each common field type of its
// family; one record in K (10 by default) has a memo. The same seed gives the
// same bytes. --big-memo-mb puts one memo of M megabytes on the first record
// that has a memo (for memory measurements).
//
// The tables are written as their families' own programs write them, so that
// other readers take them too.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    // The seed becomes the state directly, so equal seeds give equal sequences.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        // The state advances by a fixed constant on each call, and the result is mixed with
        // shifts, xors and multiplies. The output depends only on the seed and the number of
        // earlier calls.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1.
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
    // Each pick costs exactly one call to Next, through Below.
    template <typename T, std::size_t N> const T& Pick(const std::array<T, N>& items) {
        return items[Below(N)];
    }

private:
    std::uint64_t m_state;
};

// Windows-1252 text: a few names carry accented letters.
constexpr std::array<std::string_view, 12> kFirstNames = {"Anna",  "Bernd",       "Carla", "Dmitri",
                                                          "Elise", "Fran\xE7ois", "Greta", "H\xE9l\xE8ne",
                                                          "Ivo",   "J\xFCrgen",   "Karin", "Luis"};
// The García entry is split into two literals. Otherwise the 'a' would be read as part of the \xED
// hex escape, because 'a' is a hex digit.
constexpr std::array<std::string_view, 10> kLastNames = {"Ahlberg",
                                                         "Brandt",
                                                         "Costa",
                                                         "Dvorak",
                                                         "Eriksen",
                                                         "Fischer",
                                                         "Garc\xED"
                                                         "a",
                                                         "Horvat",
                                                         "Ionescu",
                                                         "Jansen"};
constexpr std::array<std::string_view, 8> kCities = {"Aachen", "Bordeaux", "Cork", "D\xFCsseldorf",
                                                     "Evora",  "Firenze",  "Gent", "Malm\xF6"};
// The words used for notes and memo texts.
constexpr std::array<std::string_view, 8> kWords = {"invoice", "delivery", "returned",  "paid",
                                                    "overdue", "partial",  "cancelled", "confirmed"};

// The defaults apply when an option is not given. A bigMemoMb of 0 means no big memo, and folder
// stays empty until a non-option argument sets it.
struct Options {
    std::int64_t records = 1'000'000;
    std::uint64_t seed = 20240611;
    std::int64_t memoEvery = 10;
    std::int64_t bigMemoMb = 0;
    fs::path folder;
};

// Writes the low byte first. The caller must already have sized b to cover at + 2.
void PutLe16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void PutLe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
    }
}

void PutLe64(std::string& b, std::size_t at, std::uint64_t v) {
    for (int k = 0; k < 8; ++k) {
        b[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
    }
}

// Writes the high byte first, as the .FPT header and memo block headers need.
void PutBe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * (3 - k))) & 0xFF);
    }
}

// length is the field's width in bytes within a record, and decimals its digits after the point.
struct Field {
    const char* name;
    char type;
    std::uint8_t length;
    std::uint8_t decimals;
};

// The header, the descriptors, the end mark (and the backlink area).
std::string TableHeader(std::uint8_t version, std::uint8_t tableFlags, const std::vector<Field>& fields,
                        std::uint32_t records, bool backlink) {
    // The size is a fixed part of 32 bytes, one 32-byte descriptor per field, one end mark and,
    // for backlink tables, 263 more bytes. For example, 9 dBASE fields give 32 + 288 + 1 = 321,
    // and 12 Visual FoxPro fields give 32 + 384 + 1 + 263 = 680.
    const std::size_t headerLength = 32 + 32 * fields.size() + 1 + (backlink ? 263 : 0);
    // The first byte of every record is the deletion flag. Summing the dBASE widths gives 1 + 10 +
    // 40 + 30 + 12 + 6 + 8 + 1 + 30 + 10 = 148.
    std::size_t recordLength = 1;
    for (const Field& f : fields) {
        recordLength += f.length;
    }
    std::string h(headerLength, '\0');
    h[0] = static_cast<char>(version);
    h[1] = static_cast<char>(backlink ? 24 : 124); // 2024: years since 2000 (FoxPro) or 1900 (dBASE)
    // Bytes 1 to 3 are the last-update date as year, month and day.
    h[2] = 6;
    h[3] = 11;
    // Bytes 4 to 7 hold the record count, 8 and 9 the header length and 10 and 11 the record
    // length, all little-endian.
    PutLe32(h, 4, records);
    PutLe16(h, 8, static_cast<std::uint16_t>(headerLength));
    PutLe16(h, 10, static_cast<std::uint16_t>(recordLength));
    h[28] = static_cast<char>(tableFlags);
    h[29] = 0x03; // Windows-1252
    // Each field's offset within the record, counted from 1 because of the deletion flag. It is
    // stored in descriptor bytes 12 to 15 only for backlink tables. For example, NAME follows the
    // 4-byte ID, so its offset is 5.
    std::uint32_t displacement = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t at = 32 + 32 * i;
        // The name is copied without a terminator. The rest of its 11-byte slot keeps the zeros
        // the header string was built with.
        std::memcpy(&h[at], fields[i].name, std::strlen(fields[i].name));
        h[at + 11] = fields[i].type;
        if (backlink) {
            PutLe32(h, at + 12, displacement);
        }
        h[at + 16] = static_cast<char>(fields[i].length);
        h[at + 17] = static_cast<char>(fields[i].decimals);
        displacement += fields[i].length;
    }
    // The end mark goes right after the last descriptor. The backlink area, when present, follows
    // it and stays zeroed.
    h[32 + 32 * fields.size()] = 0x0D;
    return h;
}

// Text left-aligned and padded with blanks (or cut) to width.
void PutText(std::string& rec, std::size_t& at, std::string_view text, std::size_t width) {
    // Text longer than width keeps only its first width bytes. The record must have room for width
    // bytes at at.
    const std::size_t n = std::min(text.size(), width);
    std::memcpy(&rec[at], text.data(), n);
    std::memset(&rec[at + n], ' ', width - n);
    at += width;
}

// Text right-aligned to width (numbers).
void PutRight(std::string& rec, std::size_t& at, std::string_view text, std::size_t width) {
    // For example, "1" in width 10 becomes nine blanks and then '1'. Longer text keeps its first
    // width characters.
    const std::size_t n = std::min(text.size(), width);
    std::memset(&rec[at], ' ', width - n);
    std::memcpy(&rec[at + width - n], text.data(), n);
    at += width;
}

// For example, 1234.5 with 2 decimals gives "1234.50". The amounts drawn stay far below 64
// characters.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Days since 1970-01-01 to year, month, day (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Shifting by 719468 counts days from 0000-03-01, so the leap day falls at the end of each
    // computed year. Eras are 400-year cycles of 146097 days. Subtracting 146096 before dividing
    // makes negative days round toward minus infinity. Trace z = 0: era 4, doe 135080, yoe 369,
    // doy 306, mp 10, which gives day 1, month 1 and year 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Gives eight digits as year, month and day. For example, 0 gives "19700101".
std::string DateDigits(std::int64_t daysSince1970) {
    int y = 0;
    int m = 0;
    int d = 0;
    CivilFromDays(daysSince1970, y, m, d);
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%04d%02d%02d", y, m, d);
    return buffer;
}

// The Julian day number of 1970-01-01. Adding it to days since 1970 gives the day number stored in
// the STAMP field.
constexpr std::int64_t kJulianDayOf1970 = 2440588;

// What every record draws from the generator, whatever the family.
struct RecordValues {
    std::int64_t id;
    std::string name;
    std::string city;
    double amount;
    std::int64_t quantity;
    std::int64_t day; // since 1970
    std::uint32_t milliseconds;
    char logical;
    std::string note;
    bool hasMemo;
};

// Every record takes exactly ten generator values, in a fixed order. MemoText takes more only for
// memo records. Both writers start from the same seed and make the same calls, so both tables hold
// the same values record by record.
RecordValues DrawRecord(Random& random, std::int64_t index, const Options& options) {
    RecordValues v;
    v.id = index + 1;
    v.name = std::string(random.Pick(kFirstNames)) + " " + std::string(random.Pick(kLastNames));
    v.city = std::string(random.Pick(kCities));
    // Below(20,000,000) minus 5,000,000, in cents, gives amounts from -50000.00 to 149999.99.
    v.amount = static_cast<double>(static_cast<std::int64_t>(random.Below(20'000'000)) - 5'000'000) / 100.0;
    v.quantity = static_cast<std::int64_t>(random.Below(100'000));
    v.day = static_cast<std::int64_t>(random.Below(25'000)) - 7'000; // 1950 to 2038
    // Whole seconds of a day, times 1000, give 0 to 86,399,000.
    v.milliseconds = static_cast<std::uint32_t>(random.Below(86'400)) * 1000;
    // Index 0 to 2 picks 'T', 'F' or '?'. The literal's terminator at index 3 is never reached.
    v.logical = "TF?"[random.Below(3)];
    v.note = std::string(random.Pick(kWords)) + " " + std::string(random.Pick(kWords));
    // Records 0, K, 2K and so on get a memo. A memoEvery of 0 gives none.
    v.hasMemo = options.memoEvery > 0 && index % options.memoEvery == 0;
    return v;
}

// A memo text of some words, from a few dozen bytes to a few kilobytes.
std::string MemoText(Random& random, std::int64_t index, std::size_t bigBytes) {
    std::string text = "Memo of record " + std::to_string(index + 1) + ":";
    // The inner Below(8) runs first. One time in eight the memo gets 4 to 603 words, otherwise 4
    // to 63. A big memo takes no random words here and skips both draws.
    const std::size_t words = bigBytes > 0 ? 0 : 4 + random.Below(random.Below(8) == 0 ? 600 : 60);
    for (std::size_t w = 0; w < words; ++w) {
        // Every twelfth word starts a new line with CR LF instead of a blank.
        text += w % 12 == 11 ? "\r\n" : " ";
        text += random.Pick(kWords);
    }
    // Grows a big memo one word at a time until it reaches bigBytes, so it can overshoot by one
    // word and a line break. A line break is added whenever the length modulo 97 is below 9.
    while (text.size() < bigBytes) {
        text += " ";
        text += random.Pick(kWords);
        if (text.size() % 97 < 9) {
            text += "\r\n";
        }
    }
    return text;
}

// Opens the file for binary writing, truncating it, and throws if it cannot be opened. Write does
// not check for errors. Failure flags on the stream stay set, so a failed write shows up when
// Close checks the stream.
class Output {
public:
    explicit Output(const fs::path& path) : m_out(path, std::ios::binary | std::ios::trunc), m_path(path) {
        if (!m_out) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    void Write(std::string_view bytes) {
        m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::uint64_t Position() { return static_cast<std::uint64_t>(m_out.tellp()); }
    void Close() {
        m_out.close();
        if (!m_out) {
            throw std::runtime_error("cannot finish " + m_path.string());
        }
    }

private:
    std::ofstream m_out;
    fs::path m_path;
};

// dBASE III: ten-digit block numbers into a .DBT of 512-byte blocks, each
// memo ended by two 0x1A bytes.
void WriteDbase(const Options& options) {
    const std::vector<Field> fields = {
        {"ID", 'N', 10, 0},     {"NAME", 'C', 40, 0}, {"CITY", 'C', 30, 0},
        {"AMOUNT", 'N', 12, 2}, {"QTY", 'N', 6, 0},   {"BORN", 'D', 8, 0},
        {"ACTIVE", 'L', 1, 0},  {"NOTE", 'C', 30, 0}, {"MEMO", 'M', 10, 0},
    };
    Output table(options.folder / "dbase.dbf");
    Output memo(options.folder / "dbase.dbt");
    const auto records = static_cast<std::uint32_t>(options.records);
    const std::string header = TableHeader(0x83, 0, fields, records, false);
    table.Write(header);
    std::string block0(512, '\0');
    memo.Write(block0); // rewritten at the end with the next free block
    // Block 0 is the memo file header, so the first memo starts at block 1.
    std::uint32_t nextBlock = 1;

    Random random(options.seed);
    // This must equal the sum of the field widths in TableHeader (148). Otherwise the records
    // would not match the header.
    const std::size_t recordLength = 148;
    // One record buffer is reused. Each pass overwrites all 148 bytes, because the fields fill the
    // whole width.
    std::string rec(recordLength, ' ');
    std::string buffer;
    bool bigDone = options.bigMemoMb == 0;
    for (std::int64_t i = 0; i < options.records; ++i) {
        const RecordValues v = DrawRecord(random, i, options);
        std::size_t at = 0;
        rec[at++] = ' ';
        PutRight(rec, at, std::to_string(v.id), 10);
        PutText(rec, at, v.name, 40);
        PutText(rec, at, v.city, 30);
        PutRight(rec, at, Fixed(v.amount, 2), 12);
        PutRight(rec, at, std::to_string(v.quantity), 6);
        PutText(rec, at, DateDigits(v.day), 8);
        rec[at++] = v.logical;
        PutText(rec, at, v.note, 30);
        if (v.hasMemo) {
            // Only the first memo record gets the big size, because bigDone is set right after.
            // For example, M = 64 gives 67,108,864 bytes.
            const std::size_t big = bigDone ? 0 : static_cast<std::size_t>(options.bigMemoMb) << 20;
            bigDone = true;
            std::string text = MemoText(random, i, big) + "\x1A\x1A";
            // Rounds up to whole 512-byte blocks. For example, 700 bytes become 1024, which is two
            // blocks.
            text.resize((text.size() + 511) / 512 * 512, '\0');
            // The record stores the memo's first block number before nextBlock moves past its
            // blocks.
            PutRight(rec, at, std::to_string(nextBlock), 10);
            nextBlock += static_cast<std::uint32_t>(text.size() / 512);
            memo.Write(text);
        } else {
            // A record without a memo gets ten blanks in the memo field.
            PutText(rec, at, "", 10);
        }
        buffer += rec;
        // Records go to disk in chunks of about 1 MiB, so memory use does not grow with the record
        // count.
        if (buffer.size() >= (1u << 20)) {
            table.Write(buffer);
            buffer.clear();
        }
    }
    // A 0x1A byte after the last record marks the end of the data.
    buffer += '\x1A';
    table.Write(buffer);
    table.Close();
    memo.Close();
    // The next free block in the memo file's header.
    std::fstream patch(options.folder / "dbase.dbt", std::ios::binary | std::ios::in | std::ios::out);
    PutLe32(block0, 0, nextBlock);
    patch.write(block0.data(), 4);
}

// Visual FoxPro: binary numbers, dates as Julian days, memos as block numbers
// into an .FPT of 64-byte blocks.
void WriteVfp(const Options& options) {
    const std::vector<Field> fields = {
        {"ID", 'I', 4, 0},    {"NAME", 'C', 40, 0},  {"CITY", 'C', 30, 0},  {"AMOUNT", 'N', 12, 2},
        {"RATE", 'F', 10, 4}, {"PRICE", 'Y', 8, 4},  {"WEIGHT", 'B', 8, 2}, {"BORN", 'D', 8, 0},
        {"STAMP", 'T', 8, 0}, {"ACTIVE", 'L', 1, 0}, {"NOTE", 'C', 20, 0},  {"MEMO", 'M', 4, 0},
    };
    // The 512-byte header fills eight 64-byte blocks, so the first memo goes at block 8.
    constexpr std::uint32_t kBlockSize = 64;
    Output table(options.folder / "vfp.dbf");
    Output memo(options.folder / "vfp.fpt");
    const auto records = static_cast<std::uint32_t>(options.records);
    table.Write(TableHeader(0x30, 0x02, fields, records, true));
    std::string memoHeader(512, '\0');
    memo.Write(memoHeader); // rewritten at the end with the next free block
    std::uint32_t nextBlock = 512 / kBlockSize;

    Random random(options.seed);
    const std::size_t recordLength = 154;
    std::string rec(recordLength, ' ');
    std::string buffer;
    bool bigDone = options.bigMemoMb == 0;
    for (std::int64_t i = 0; i < options.records; ++i) {
        const RecordValues v = DrawRecord(random, i, options);
        std::size_t at = 0;
        rec[at++] = ' ';
        // ID is an integer field: four little-endian bytes instead of digits.
        PutLe32(rec, at, static_cast<std::uint32_t>(v.id));
        at += 4;
        PutText(rec, at, v.name, 40);
        PutText(rec, at, v.city, 30);
        PutRight(rec, at, Fixed(v.amount, 2), 12);
        // RATE is amount divided by 7 with four decimals, right-aligned in ten characters.
        PutRight(rec, at, Fixed(v.amount / 7.0, 4), 10);
        // PRICE is the amount scaled by 10000 and rounded, in eight little-endian bytes. For
        // example, 12.34 becomes 123400. Negative amounts are stored as two's complement through
        // the unsigned cast.
        PutLe64(rec, at, static_cast<std::uint64_t>(std::llround(v.amount * 10000.0)));
        at += 8;
        const double weight = static_cast<double>(v.quantity) / 8.0;
        std::uint64_t weightBits = 0;
        // WEIGHT stores the bit pattern of the double itself, copied with memcpy.
        std::memcpy(&weightBits, &weight, sizeof(weight));
        PutLe64(rec, at, weightBits);
        at += 8;
        PutText(rec, at, DateDigits(v.day), 8);
        // STAMP holds the Julian day number and then the milliseconds since midnight, each in four
        // little-endian bytes. For example, day 0 gives 2440588.
        PutLe32(rec, at, static_cast<std::uint32_t>(v.day + kJulianDayOf1970));
        PutLe32(rec, at + 4, v.milliseconds);
        at += 8;
        rec[at++] = v.logical;
        PutText(rec, at, v.note, 20);
        if (v.hasMemo) {
            const std::size_t big = bigDone ? 0 : static_cast<std::size_t>(options.bigMemoMb) << 20;
            bigDone = true;
            // The memo text has no end marker, because its length goes into the block header.
            const std::string text = MemoText(random, i, big);
            std::string block(8, '\0');
            PutBe32(block, 0, 1); // text
            PutBe32(block, 4, static_cast<std::uint32_t>(text.size()));
            block += text;
            // Rounds the 8-byte block header plus the text up to 64-byte blocks. For example, 8 +
            // 100 = 108 bytes become 128, which is two blocks.
            block.resize((block.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
            PutLe32(rec, at, nextBlock);
            nextBlock += static_cast<std::uint32_t>(block.size() / kBlockSize);
            memo.Write(block);
        } else {
            // A block number of 0 means the record has no memo.
            PutLe32(rec, at, 0);
        }
        at += 4;
        buffer += rec;
        if (buffer.size() >= (1u << 20)) {
            table.Write(buffer);
            buffer.clear();
        }
    }
    buffer += '\x1A';
    table.Write(buffer);
    table.Close();
    memo.Close();
    std::fstream patch(options.folder / "vfp.fpt", std::ios::binary | std::ios::in | std::ios::out);
    // The header gets the next free block number in big-endian order at byte 0. Bytes 6 and 7 get
    // the block size 64, also big-endian.
    PutBe32(memoHeader, 0, nextBlock);
    memoHeader[6] = 0;
    memoHeader[7] = static_cast<char>(kBlockSize);
    patch.write(memoHeader.data(), 8);
}

// A copy of the table and its memo file whose header lost its counts.
void WriteDamagedCopy(const fs::path& folder, const std::string& name, const std::string& memoExtension) {
    const fs::path table = folder / (name + ".dbf");
    const fs::path damaged = folder / (name + "_damaged.dbf");
    fs::copy_file(table, damaged, fs::copy_options::overwrite_existing);
    const fs::path memo = folder / (name + memoExtension);
    const fs::path damagedMemo = folder / (name + "_damaged" + memoExtension);
    fs::copy_file(memo, damagedMemo, fs::copy_options::overwrite_existing);
    std::fstream patch(damaged, std::ios::binary | std::ios::in | std::ios::out);
    patch.seekp(4);
    const char zeros[8] = {};
    patch.write(zeros, sizeof(zeros));
}

// Succeeds only when the whole text is a number that fits in 64 bits and is not negative. An empty
// or partly numeric text, and any overflow, return false.
bool ParseNumber(const char* text, std::int64_t& value) {
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::int64_t value = 0;
        // The next argument is tested as a value for every option. An option whose value is
        // missing or not a number falls through to the usage message.
        const bool numeric = i + 1 < argc && ParseNumber(argv[i + 1], value);
        if (arg == "--records" && numeric && value <= 0x7FFFFFFF) {
            options.records = value;
        } else if (arg == "--seed" && numeric) {
            options.seed = static_cast<std::uint64_t>(value);
        } else if (arg == "--memo-every" && numeric) {
            options.memoEvery = value;
        } else if (arg == "--big-memo-mb" && numeric && value < 2048) {
            options.bigMemoMb = value;
        } else if (!arg.starts_with("-") && options.folder.empty()) {
            options.folder = argv[i];
            continue;
        } else {
            std::cerr
                << "usage: make_tables [--records N] [--seed S] [--memo-every K] [--big-memo-mb M] FOLDER\n";
            return 2;
        }
        // Steps past the value the option just used.
        ++i;
    }
    if (options.folder.empty()) {
        std::cerr << "a folder is needed\n";
        return 2;
    }
    try {
        // The damaged copies come last because they copy the finished tables and memo files.
        fs::create_directories(options.folder);
        WriteDbase(options);
        WriteVfp(options);
        WriteDamagedCopy(options.folder, "dbase", ".dbt");
        WriteDamagedCopy(options.folder, "vfp", ".fpt");
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
