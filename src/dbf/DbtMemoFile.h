#pragma once

#include "MemoFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The .DBT memo file of a dBASE or FoxBASE table: 512-byte blocks, block n at
// n x 512; block 0, the file header, is never a memo. A dBASE III memo runs
// from the start of its block to the first two 0x1A bytes in a row (over as
// many blocks as it needs). A dBASE IV memo's block starts with FF FF 08 00
// and a little-endian signed length that counts these 8 bytes; its data are
// the block's bytes 8 to length - 1, where 0x1A means nothing special.
class DbtMemoFile : public MemoFile {
public:
    static constexpr std::int64_t kBlockSize = 512;

    DbtMemoFile() : MemoFile(L".DBT") {}

    // The memo text of a block, zero bytes left out, decoded as a whole
    // through the process code page. "" for block 0 or below, a missing memo
    // file or a negative dBASE IV length; a memo whose end mark or length
    // lies beyond the file runs to the end of the file. When a run was active
    // as the read began and is stopped meanwhile, the text read so far.
    std::wstring ReadText(std::int32_t block);
    // The memo's bytes as stored, zero bytes included (the data a binary
    // memo, a picture say, holds); what ReadText gives up to its conversion.
    std::vector<std::uint8_t> ReadStoredBytes(std::int32_t block);

private:
    // The memo's bytes, with or without its zero bytes.
    std::string Collect(std::int32_t block, bool keepZeros);
};
