#pragma once

// The pseudo-random source of the program: the rule of the Windows C run-time
// library, kept bit for bit so that the papers' number ranges (which lean on the
// 15-bit draw) come out the same. One state for the whole process.

constexpr int kCrtRandMax = 32767;

void CrtSrand(unsigned int seed);

// The seed a start of the program takes, as srand(time(NULL)) does: the clock's seconds,
// or the seed fixed below.
unsigned int CrtStartSeed();

// Fixes what CrtStartSeed() answers (tests deal the same papers on every run); zero
// returns it to the clock.
void CrtFixStartSeed(unsigned int seed);

// One draw, 0 to 32767.
int CrtRand();

// Draws made while one of these lives come from a sequence of their own, seeded with
// seed; the process's sequence goes on afterwards exactly where it was.
class CrtRandomScope
{
public:
    explicit CrtRandomScope(unsigned int seed);
    ~CrtRandomScope();
    CrtRandomScope(const CrtRandomScope&) = delete;
    CrtRandomScope& operator=(const CrtRandomScope&) = delete;

private:
    unsigned int m_saved;
};
