#include "engine/CrcCombine.h"

#include <array>

#include "engine/Crc32.h"

namespace kavrin {

namespace {

// a * b modulo the CRC polynomial, both in the reflected bit order (bit 31 is x^0).
constexpr std::uint32_t MultiplyModP(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t product = 0;
    for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
        if (a & m)
            product ^= b;
        b = (b & 1u) ? (b >> 1) ^ kCrcPolynomial : b >> 1;
    }
    return product;
}

// x^(2^k) modulo the polynomial, k = 0..63.
constexpr std::array<std::uint32_t, 64> MakePowers()
{
    std::array<std::uint32_t, 64> powers{};
    std::uint32_t p = 1u << 30;  // x^1
    for (auto& power : powers) {
        power = p;
        p = MultiplyModP(p, p);
    }
    return powers;
}

constexpr std::array<std::uint32_t, 64> kPowers = MakePowers();

} // namespace

std::uint32_t CrcCombine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB)
{
    // Appending n zero bytes to A multiplies its remainder by x^(8n); B's own CRC then adds in.
    std::uint32_t shift = 1u << 31;  // x^0
    unsigned k = 3;                  // x^(8n) = product of x^(2^(k)) over the bits of n, from 2^3
    for (std::uint64_t n = lengthB; n != 0; n >>= 1, ++k)
        if (n & 1u)
            shift = MultiplyModP(kPowers[k & 63], shift);
    return MultiplyModP(shift, crcA) ^ crcB;
}

} // namespace kavrin
