/*
 * Translates between DBF header code page marks and code page numbers through one table, searched
 * linearly in both directions. Several marks share a code page, so the first matching entry
 * decides each answer: CodePageOfMark(0x57) gives 1252, while CodePageMarkFor(1252) gives 0x03.
 */
#include "DbfCodePageMark.h"

namespace engine {

namespace {

struct MarkEntry {
    std::uint8_t mark;
    int codePage;
};

// The marks every common reader knows; the first entry of a code page is the
// one written.
constexpr MarkEntry kMarks[] = {
    {0x03, 1252}, {0x01, 437},   {0x02, 850},   {0x64, 852},   {0x65, 866},   {0x66, 865},  {0x67, 861},
    {0x6A, 737},  {0x6B, 857},   {0x24, 860},   {0x1C, 863},   {0x7C, 874},   {0x7B, 932},  {0x7A, 936},
    {0x79, 949},  {0x78, 950},   {0xC8, 1250},  {0xC9, 1251},  {0xCB, 1253},  {0xCA, 1254}, {0x7D, 1255},
    {0x7E, 1256}, {0x04, 10000}, {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0x57, 1252}, {0x58, 1252},
    {0x59, 1252}, {0x08, 865},   {0x09, 437},   {0x0B, 437},   {0x0D, 437},   {0x0F, 437},  {0x11, 437},
    {0x15, 437},  {0x18, 437},   {0x19, 437},   {0x1B, 437},   {0x0A, 850},   {0x0E, 850},  {0x10, 850},
    {0x12, 850},  {0x14, 850},   {0x16, 850},   {0x1A, 850},   {0x1D, 850},   {0x25, 850},  {0x37, 850},
    {0x13, 932},  {0x17, 865},   {0x6C, 863},   {0x1F, 852},   {0x22, 852},   {0x23, 852},  {0x40, 852},
    {0x26, 866},  {0x4D, 936},   {0x4E, 949},   {0x4F, 950},   {0x50, 874},   {0x68, 895},  {0x69, 620},
};

} // namespace

std::uint8_t CodePageMarkFor(int codePage) {
    for (const MarkEntry& entry : kMarks) {
        if (entry.codePage == codePage) {
            return entry.mark;
        }
    }
    // 0 is the "none declared" mark, so a code page missing from the table is written as declaring
    // nothing.
    return 0;
}

int CodePageOfMark(std::uint8_t mark) {
    for (const MarkEntry& entry : kMarks) {
        if (entry.mark == mark) {
            return entry.codePage;
        }
    }
    // 0 tells callers the mark declares nothing they can use; mark 0 itself is not in the table
    // and also ends up here.
    return 0;
}

} // namespace engine
