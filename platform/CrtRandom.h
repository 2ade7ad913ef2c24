#pragma once

// The pseudo-random source of the program: the rule of the Windows C run-time
// library, kept bit for bit so that the papers' number ranges (which lean on the
// 15-bit draw) come out the same for the same seed.

#include <cstdint>

constexpr int kCrtRandMax = 32767;

// One sequence of draws. Whoever deals papers is handed the sequence to draw from; a
// sequence of its own (a class set) is simply another object.
class CrtRandom
{
public:
    // The run-time library starts as if seeded with 1.
    explicit CrtRandom(unsigned int seed = 1) : m_state(seed) {}

    void Seed(unsigned int seed) { m_state = seed; }

    // One draw, 0 to 32767.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7fffu);
    }

private:
    std::uint32_t m_state;
};

// The program's one sequence: its papers, its backgrounds and the fresh questions of
// its practice papers all draw from it, interleaved, in the order they happen.
CrtRandom& ProgramRandom();

// The seed a start of the program takes, as srand(time(NULL)) does: the clock's seconds,
// or the seed fixed below.
unsigned int CrtStartSeed();

// Fixes what CrtStartSeed() answers (tests deal the same papers on every run); zero
// returns it to the clock.
void CrtFixStartSeed(unsigned int seed);
