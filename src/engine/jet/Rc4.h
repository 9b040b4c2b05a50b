#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::jet {

// The RC4 stream cipher: XORs the key stream over the bytes in place, so the
// same call encodes and decodes.
void Rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> bytes);

} // namespace engine::jet
