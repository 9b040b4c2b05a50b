/*
 * Loads fixture tables as raw bytes, reads their header layout straight from those bytes, and runs
 * them through the program's own open path to see what it recovers. FromFixture gathers the table
 * and its memo file, and TableLayout::Of parses the header so tests know where records and fields
 * lie. Read writes the bytes into a TempDir and collects the open outcome, every cell's text and
 * the peak memory used.
 */
#include "RecoveredTable.h"

#include "AllocationMeter.h"
#include "dbf/OpenTable.h"
#include "dbf/OpenView.h"
#include "dbf/SourceTable.h"
#include "platform/ApplicationState.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

int Le16(const std::string& bytes, std::size_t offset) {
    // at() throws std::out_of_range when the table is too short to hold the header value.
    return static_cast<unsigned char>(bytes.at(offset)) | static_cast<unsigned char>(bytes.at(offset + 1))
                                                              << 8;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

TableFiles TableFiles::FromFixture(const std::string& relativePath) {
    const std::filesystem::path tablePath = FixturesDir() / "dbf" / relativePath;
    TableFiles files;
    files.tableName = tablePath.filename().string();
    files.table = ReadWholeFile(tablePath);
    // ReadWholeFile gives an empty string for a file it cannot open, so a missing fixture and an
    // empty one both end here.
    if (files.table.empty()) {
        throw std::runtime_error("no fixture " + tablePath.string());
    }
    const std::string stem = Lower(tablePath.stem().string());
    // Stems are compared lower-cased so a .dbf table finds a memo file whose name differs only in
    // case; if several match, the last one the iterator yields wins, and that order is
    // unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(tablePath.parent_path())) {
        const std::string name = entry.path().filename().string();
        const std::string extension = Lower(entry.path().extension().string());
        if (Lower(entry.path().stem().string()) == stem && (extension == ".fpt" || extension == ".dbt")) {
            files.memoName = name;
            files.memo = ReadWholeFile(entry.path());
        }
    }
    return files;
}

TableLayout TableLayout::Of(const std::string& table) {
    TableLayout layout;
    // The record count is the 32-bit little-endian value at bytes 4 to 7, built from two 16-bit
    // halves.
    layout.recordCount = Le16(table, 4) | Le16(table, 6) << 16;
    layout.headerLength = Le16(table, 8);
    layout.recordLength = Le16(table, 10);
    int offset = 1;
    std::size_t at = 32;
    // Descriptors are read in 32-byte steps from offset 32 until one starts with 0x0D or fewer
    // than 32 bytes remain; in the second case endMark is where the data ran out.
    for (; at + 32 <= table.size() && table[at] != '\x0D'; at += 32) {
        // Only byte 16 is taken as the length, so the high byte of a Clipper-style long field is
        // ignored.
        const int length = static_cast<unsigned char>(table[at + 16]);
        layout.fields.push_back({table[at + 11], length, offset});
        offset += length;
    }
    layout.endMark = static_cast<int>(at);
    return layout;
}

std::size_t TableLayout::RecordStart(int record) const {
    // With a 97-byte header and 20-byte records, record 2 starts at 97 + 40 = 137.
    return static_cast<std::size_t>(headerLength) + static_cast<std::size_t>(record) * recordLength;
}

RecoveredTable RecoveredTable::Read(const TableFiles& files, const TempDir& folder) {
    const std::wstring tablePath = folder.Write(files.tableName, files.table);
    // Every other file is removed so that a memo file left by an earlier read cannot be picked up
    // by a table that has none.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        if (entry.path().filename() != files.tableName) {
            std::filesystem::remove(entry.path());
        }
    }
    if (!files.memoName.empty()) {
        folder.Write(files.memoName, files.memo);
    }

    platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);
    RecoveredTable recovered;
    // The meter is created before the table so its peak covers both opening and reading; the peak
    // is taken inside the block, before the table is destroyed.
    const AllocationMeter meter;
    {
        SourceTable table;
        const OpenOutcome outcome = OpenSourceTable(table, tablePath, L"");
        recovered.opened = outcome.opened;
        recovered.message = outcome.message;
        if (recovered.opened) {
            DbfBaseClass& reader = *table.m_pReader;
            StructureTreeLines(table); // turns letters without a type into memo fields, as Open does
            recovered.fields = reader.m_fields;
            // A table with no fields yields no rows.
            const int rows = reader.m_fields.empty() ? 0 : RecordsToLoad(reader);
            const int cells = CellCount(reader);
            for (int record = 0; record < rows; ++record) {
                std::vector<std::wstring>& texts = recovered.records.emplace_back();
                for (int field = 0; field < cells; ++field) {
                    texts.push_back(reader.GetFieldText(record, field));
                }
            }
        }
        recovered.peakBytes = meter.PeakAboveBase();
    }
    return recovered;
}

} // namespace testsupport
