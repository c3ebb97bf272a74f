// Joining the CRC-32 of two adjacent pieces of data, so a long file can be hashed in pieces at once.
#pragma once
#include <cstdint>

namespace kavrin {

// The CRC-32 of A followed by B, from crcA = CRC-32 of A, crcB = CRC-32 of B and B's length.
std::uint32_t CrcCombine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB);

} // namespace kavrin
