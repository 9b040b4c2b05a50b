#pragma once

#include "MemoFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The .FPT memo file of a FoxPro or Visual FoxPro table. All numbers in it
// are big-endian. The first 8 bytes: next free block (4), unused (2), block
// size (2, signed). Block n starts at n x block size with an 8-byte block
// header: block type (4, not tested) and data length (4, signed); the data
// follow and may run on over later blocks. Block 0 is the file header itself.
class FptMemoFile : public MemoFile {
public:
    FptMemoFile() : MemoFile(L".FPT") {}

    // Where the data of a block lie.
    struct Block {
        std::uint64_t dataOffset; // block start + 8
        std::int32_t dataLength;  // 0 <= dataLength < file length
    };

    // The data of block `block`, when the memo file is there, its header and
    // the block header can be read whole, the block does not start before the
    // file and 0 <= data length < the file's length. The data may still run
    // past the end of the file (those bytes read as zeros).
    std::optional<Block> LocateBlock(std::int32_t block);

    // The memo text of a block: its data up to the first zero byte, through
    // the process code page; "" when the block cannot be located.
    std::wstring ReadText(std::int32_t block);
    // The data of a block as stored, zero bytes included (a binary memo's
    // picture, say), as long as its length word says but never beyond the
    // end of the file; empty when the block cannot be located or read.
    std::vector<std::uint8_t> ReadStoredBytes(std::int32_t block);

    // The memo path of a FoxPro table. FoxPro's other table kinds keep their
    // memos under the table's name with an extension of their own, in the
    // letter case of the table's: a database container (.DBC) in .DCT, a
    // form (.SCX) in .SCT, a class library (.VCX) in .VCT, a report (.FRX)
    // in .FRT, a label (.LBX) in .LBT, a menu (.MNX) in .MNT, a project
    // (.PJX) in .PJT. Every other table (a .DBF, a name without extension)
    // has its .FPT.
    static std::wstring FormFoxProMemoPath(const std::wstring& tablePath);

protected:
    std::wstring MemoPathFor(const std::wstring& tablePath) const override;
};
