#include "platform/CrtRandom.h"

#include <cstdint>
#include <ctime>

namespace {
// The run-time library starts as if seeded with 1.
std::uint32_t g_randState = 1;
unsigned int g_fixedStartSeed = 0;
} // namespace

unsigned int CrtStartSeed()
{
    return g_fixedStartSeed != 0 ? g_fixedStartSeed : static_cast<unsigned int>(std::time(nullptr));
}

void CrtFixStartSeed(unsigned int seed)
{
    g_fixedStartSeed = seed;
}

void CrtSrand(unsigned int seed)
{
    g_randState = seed;
}

int CrtRand()
{
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fffu);
}

CrtRandomScope::CrtRandomScope(unsigned int seed) : m_saved(g_randState)
{
    g_randState = seed;
}

CrtRandomScope::~CrtRandomScope()
{
    g_randState = m_saved;
}
