/*
 * Reads and writes unsigned integers of 2, 4 and 8 bytes, and doubles, at a raw byte pointer,
 * lowest byte first whatever the host's own order; the Append forms grow a vector and write at its
 * new tail. Callers must leave room for the full width at the pointer.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::jet {

// Little-endian stores into a byte buffer, and appends to a growing one.
inline void PutU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void PutU64(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void PutDouble(std::uint8_t* at, double value) {
    std::uint64_t bits = 0;
    // A double travels as its bit pattern copied byte for byte, so its 8 bytes round-trip
    // unchanged through GetDouble.
    std::memcpy(&bits, &value, sizeof bits);
    PutU64(at, bits);
}

inline std::uint16_t GetU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t GetU32(const std::uint8_t* at) {
    // Each byte is widened before it is shifted, so a top byte of 0x80 or more lands in bit 31
    // without passing through a signed int.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::uint64_t GetU64(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(GetU32(at)) | static_cast<std::uint64_t>(GetU32(at + 4)) << 32;
}

inline double GetDouble(const std::uint8_t* at) {
    const std::uint64_t bits = GetU64(at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.resize(out.size() + 2);
    PutU16(out.data() + out.size() - 2, value);
}

inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    PutU32(out.data() + out.size() - 4, value);
}

} // namespace engine::jet
