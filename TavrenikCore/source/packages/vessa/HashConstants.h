// The constants of the table hash and the cipher, made at compile time by a
// small generator of our own so that nothing is copied from elsewhere:
//
//   state = FNV-1a 64 of the text "Tavrenik Vessa table constants"
//   next() = splitmix64 step of state (add 0x9E3779B97F4A7C15, then the
//            splitmix64 finaliser), taking the low 32 bits of each output
//
// The first 1,280 outputs fill the table (five rows of 256: row = hash type,
// the fifth row serves the cipher); the following outputs give, in order,
// the two hash seeds, the two hash multipliers (made odd), the cipher seed,
// the cipher's key step and running step, and the two table keys. The tests
// freeze the results with golden values: changing anything here makes every
// archive unreadable.
#pragma once

#include <array>
#include <cstdint>

namespace Tavrenik::Vessa::Constants
{

struct Generated
{
    std::array<uint32_t, 1280> table{};
    uint32_t hashSeedA = 0, hashSeedB = 0;
    uint32_t hashMultiplierA = 0, hashMultiplierB = 0;
    uint32_t cipherSeed = 0, cipherKeyStep = 0, cipherRunStep = 0;
    uint32_t hashTableKey = 0, blockTableKey = 0;
};

constexpr uint64_t Fnv1a64(const char* text)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (; *text; ++text)
    {
        hash ^= static_cast<uint8_t>(*text);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

constexpr Generated Generate()
{
    Generated out;
    uint64_t state = Fnv1a64("Tavrenik Vessa table constants");
    auto next = [&state]() -> uint32_t
    {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>(z ^ (z >> 31));
    };
    for (uint32_t& word : out.table)
        word = next();
    out.hashSeedA = next();
    out.hashSeedB = next();
    out.hashMultiplierA = next() | 1u;
    out.hashMultiplierB = next() | 1u;
    out.cipherSeed = next();
    out.cipherKeyStep = next();
    out.cipherRunStep = next();
    out.hashTableKey = next();
    out.blockTableKey = next();
    return out;
}

inline constexpr Generated k_generated = Generate();

} // namespace Tavrenik::Vessa::Constants
