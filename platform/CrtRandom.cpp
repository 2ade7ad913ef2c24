/*
 * Creates the shared sequence on first use, seeded with 1; CrtStartSeed only answers a seed and
 * applies it nowhere.
 */
#include "platform/CrtRandom.h"

#include <ctime>

namespace {
unsigned int g_fixedStartSeed = 0;
} // namespace

CrtRandom& ProgramRandom()
{
    static CrtRandom program;
    return program;
}

unsigned int CrtStartSeed()
{
    return g_fixedStartSeed != 0 ? g_fixedStartSeed : static_cast<unsigned int>(std::time(nullptr));
}

void CrtFixStartSeed(unsigned int seed)
{
    g_fixedStartSeed = seed;
}
