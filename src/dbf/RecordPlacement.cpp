#include "RecordPlacement.h"

#include "LongCharacterFields.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr unsigned char kEndOfFile = 0x1A;
// How many records' deletion flags are looked at for a start.
constexpr std::int64_t kProbedRecords = 48;

// The file's length and its last byte (0 for an empty file).
struct FileEnd {
    std::uint64_t length = 0;
    unsigned char lastByte = 0;

    explicit FileEnd(const platform::File& file) : length(file.GetLength()) {
        if (length > 0) {
            file.ReadAt(length - 1, &lastByte, 1);
        }
    }
};

// Whether the bytes from start to the end of the file are `count` records of
// recordLength bytes, or those and a final 0x1A.
bool HoldsRecords(const FileEnd& end, std::int64_t start, std::int64_t count, std::int64_t recordLength) {
    if (start < 0 || count < 0 || recordLength <= 0 || static_cast<std::uint64_t>(start) > end.length) {
        return false;
    }
    const auto data = static_cast<std::int64_t>(end.length - static_cast<std::uint64_t>(start));
    if (count > data / recordLength) {
        return false;
    }
    const std::int64_t rest = data - count * recordLength;
    return rest == 0 || (rest == 1 && end.lastByte == kEndOfFile);
}

// What the file says of records of recordLength bytes from start on.
struct Evidence {
    std::int64_t probed = 0;   // records whose flag was looked at
    std::int64_t lined = 0;    // of those, the ones that begin with a deletion flag
    bool fills = false;        // the records fill the file, up to a final 0x1A
    bool endMarkAfter = false; // that 0x1A right after the last whole record

    // Among the starts of one reading.
    std::int64_t Score() const { return lined + (fills ? 1 : 0) + (endMarkAfter ? 2 : 0); }
};

Evidence Probe(const platform::File& file, const FileEnd& end, std::int64_t start,
               std::int64_t recordLength) {
    Evidence evidence;
    if (recordLength <= 0 || start < 0 || static_cast<std::uint64_t>(start) > end.length) {
        return evidence;
    }
    const auto data = static_cast<std::int64_t>(end.length - static_cast<std::uint64_t>(start));
    const std::int64_t records = data / recordLength;
    const std::int64_t rest = data % recordLength;
    evidence.endMarkAfter = rest == 1 && end.lastByte == kEndOfFile;
    evidence.fills = rest == 0 || evidence.endMarkAfter;
    evidence.probed = std::min(records, kProbedRecords);
    for (std::int64_t i = 0; i < evidence.probed; ++i) {
        unsigned char flag = 0;
        const auto at = static_cast<std::uint64_t>(start + i * recordLength);
        if (file.ReadAt(at, &flag, 1) == 1 && IsDeletionFlag(flag)) {
            ++evidence.lined;
        }
    }
    return evidence;
}

// Whether a lines up better than b: a larger share of the probed flags.
bool LinesUpBetter(const Evidence& a, const Evidence& b) {
    if (a.probed == 0 || b.probed == 0) {
        return a.probed != 0 && a.lined > 0;
    }
    return a.lined * b.probed > b.lined * a.probed;
}

struct Candidate {
    std::int64_t start = 0;
    Evidence evidence;
};

// The best of the starts for records of recordLength bytes.
Candidate BestStart(const std::vector<std::int64_t>& starts, const platform::File& file, const FileEnd& end,
                    std::int64_t recordLength) {
    Candidate best{starts.front(), Probe(file, end, starts.front(), recordLength)};
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const Evidence evidence = Probe(file, end, starts[i], recordLength);
        if (evidence.Score() > best.evidence.Score()) {
            best = {starts[i], evidence};
        }
    }
    return best;
}

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

int BacklinkLength(std::uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32 ? kBacklinkLength : 0;
}

bool IsDeletionFlag(unsigned char byte) {
    return byte == ' ' || byte == '*';
}

std::int32_t ChooseRecordLength(std::vector<DbfFieldDescriptor>& fields, std::int32_t recordLength,
                                std::int64_t recordCount, std::int64_t headerLength,
                                const platform::File& file) {
    const bool twoReadings = HasLongCharacterLengths(fields);
    const std::int64_t longLength = LongCharacterRecordLength(fields);
    const std::int64_t shortLength = ShortCharacterRecordLength(fields);
    if (twoReadings && longLength == recordLength) {
        return recordLength;
    }
    if (shortLength != recordLength) {
        const FileEnd end(file);
        if (!HoldsRecords(end, headerLength, recordCount, recordLength)) {
            if (twoReadings && HoldsRecords(end, headerLength, recordCount, longLength)) {
                return Clamp32(longLength);
            }
            if (HoldsRecords(end, headerLength, recordCount, shortLength)) {
                DropLongCharacterLengths(fields);
                return Clamp32(shortLength);
            }
        }
    }
    // The records stay where the header puts them; the reading of the
    // decimals bytes that comes nearer the header's record length is the
    // one a damaged or lost descriptor left the list closest to.
    if (!twoReadings || std::abs(shortLength - recordLength) <= std::abs(longLength - recordLength)) {
        DropLongCharacterLengths(fields);
    }
    return recordLength;
}

RecordPlacement FindRecordPlacement(std::vector<DbfFieldDescriptor>& fields, int endMark,
                                    int storedHeaderLength, std::uint8_t version,
                                    const platform::File& file) {
    const FileEnd end(file);
    // The places record 0 may start at, in the order that wins a tie. A
    // stored header length among them is the table's own word: only the
    // record count or length was damaged.
    std::vector<std::int64_t> starts;
    if (storedHeaderLength > endMark && storedHeaderLength <= endMark + 1 + kBacklinkLength &&
        static_cast<std::uint64_t>(storedHeaderLength) <= end.length) {
        starts.push_back(storedHeaderLength);
    } else {
        const int expectedArea = BacklinkLength(version);
        for (const int area : {expectedArea, kBacklinkLength - expectedArea}) {
            const std::int64_t first = std::int64_t{endMark} + 1 + area;
            starts.push_back(first);
            // After a pad byte (a zero), never after a deletion flag: the
            // records would start at that flag.
            unsigned char before = 0;
            if (file.ReadAt(static_cast<std::uint64_t>(first), &before, 1) == 1 && !IsDeletionFlag(before)) {
                starts.push_back(first + 1);
            }
        }
    }

    const std::int64_t shortLength = ShortCharacterRecordLength(fields);
    const Candidate byLengthBytes = BestStart(starts, file, end, shortLength);
    if (HasLongCharacterLengths(fields)) {
        const std::int64_t longLength = LongCharacterRecordLength(fields);
        const Candidate byDecimals = BestStart(starts, file, end, longLength);
        const Evidence& a = byDecimals.evidence;
        const Evidence& b = byLengthBytes.evidence;
        if ((a.fills && !b.fills) || (a.fills == b.fills && LinesUpBetter(a, b))) {
            return {Clamp32(byDecimals.start), Clamp32(longLength)};
        }
    }
    DropLongCharacterLengths(fields);
    return {Clamp32(byLengthBytes.start), Clamp32(shortLength)};
}
