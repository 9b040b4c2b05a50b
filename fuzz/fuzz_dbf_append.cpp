// Adding a row to an existing table in the save folder, which may be any file
// of the right name (a packed input: the table, its memo file, a code page).
// The writer must refuse a table it cannot safely add to and leave it as it
// was, or add the row after the last record and change nothing before it but
// the header's count and date; the memo file only grows.
#include "engine/DbfTableError.h"
#include "engine/DbfTableWriter.h"
#include "engine/Value.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "support/Check.h"
#include "support/PackedInput.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using fuzzsupport::Check;

namespace {

// A file's length and its first bytes (a memo file may have grown far: new
// memos go after the next free block its header names, which may lie past its
// end, so it is never read whole).
struct FileState {
    std::uintmax_t length = 0;
    std::string head;
};

FileState Look(const std::wstring& path, std::size_t headBytes) {
    FileState state;
    std::error_code error;
    state.length = std::filesystem::file_size(std::filesystem::path(path), error);
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    state.head.assign(error ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(state.length, headBytes)),
                      '\0');
    in.read(state.head.data(), static_cast<std::streamsize>(state.head.size()));
    state.head.resize(static_cast<std::size_t>(in.gcount()));
    return state;
}

bool Unchanged(const std::wstring& path, const std::string& bytes) {
    const FileState now = Look(path, bytes.size());
    return now.length == bytes.size() && now.head == bytes;
}

bool SameOutside(const std::string& before, const std::string& after, std::size_t from, std::size_t to) {
    return after.size() >= to && before.compare(from, to - from, after, from, to - from) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::ApplicationState state;
    state.Install();
    const fuzzsupport::PackedInput input = fuzzsupport::PackedInput::Unpack(data, size);
    platform::CodePage::SetProcessCodePage(input.codePage);
    const fuzzsupport::ScratchFolder& folder = fuzzsupport::ScratchFolder::Instance();
    const std::string table(reinterpret_cast<const char*>(input.table), input.tableSize);
    const std::string memo(reinterpret_cast<const char*>(input.memo), input.memoSize);
    const std::wstring tablePath = folder.Write("t.dbf", input.table, input.tableSize);
    const std::wstring dbtPath = folder.Write("t.dbt", input.memo, input.memoSize);
    const std::wstring fptPath = folder.Write("t.fpt", input.memo, input.memoSize);

    std::shared_ptr<engine::DbfTableWriter> writer;
    try {
        writer = engine::DbfTableWriter::OpenForAppend(tablePath);
    } catch (const engine::DbfTableError&) {
        Check(Unchanged(tablePath, table), "a refused table was changed");
        return 0;
    }
    const std::size_t dataEnd = static_cast<std::size_t>(writer->Layout().HeaderLength()) +
                                static_cast<std::size_t>(writer->RecordCount()) *
                                    static_cast<std::size_t>(writer->Layout().RecordLength());
    Check(dataEnd <= table.size(), "rows would go after the end of the table");
    const bool fpt = writer->Layout().Memo() == engine::MemoFormat::FoxPro;

    // One row of texts of every kind the writers pass, and some of the input.
    const std::wstring texts[] = {L"",
                                  L"1",
                                  L"-12.5",
                                  L"2024-02-29",
                                  L"T",
                                  L"?",
                                  L"1e400",
                                  L"13/31/2020",
                                  std::wstring(300, L'x'),
                                  L"\u00E9\u4E2D\U0001F600",
                                  platform::CodePage::ToWide(memo.substr(0, 40))};
    bool added = false;
    try {
        writer->BeginRow();
        const std::size_t columns = writer->Layout().Columns().size();
        for (std::size_t c = 0; c < columns; ++c) {
            try {
                writer->SetValue(static_cast<int>(c),
                                 engine::Value::MakeText(texts[(c + table.size()) % std::size(texts)]),
                                 engine::DateOrder::MonthDayYear);
            } catch (const engine::EngineError&) {
                // a value the column refuses: the field keeps its blank
            }
        }
        writer->AddRow();
        added = true;
    } catch (const engine::EngineError&) {
        // the row is refused; the table is closed all the same
    }
    bool closed = false;
    try {
        writer->Close();
        closed = true;
    } catch (const engine::EngineError&) {
        // a failed write: the table must be as it was
    }

    const std::wstring& memoPath = fpt ? fptPath : dbtPath;
    if (!closed) {
        Check(Unchanged(tablePath, table), "a failed append changed the table");
        Check(Unchanged(memoPath, memo), "a failed append changed the memo file");
        return 0;
    }
    const FileState tableAfter = Look(tablePath, dataEnd);
    if (added) {
        Check(tableAfter.length >= dataEnd + static_cast<std::size_t>(writer->Layout().RecordLength()),
              "the row is missing");
    }
    Check(SameOutside(table, tableAfter.head, 0, 1) && SameOutside(table, tableAfter.head, 8, dataEnd),
          "an append changed the table before its end (besides count and date)");
    const std::string memoAfter = Look(memoPath, memo.size()).head;
    const std::size_t memoHeader = fpt ? 8 : 4;
    if (memo.size() > memoHeader) {
        Check(SameOutside(memo, memoAfter, memoHeader, memo.size()),
              "an append changed the memo file's memos");
    }
    return 0;
}
