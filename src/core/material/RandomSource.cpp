#include "core/material/RandomSource.h"

namespace piltrane {

int SeededRandom::uniform(int n)
{
    if (n <= 0)
        return 0;
    const std::uint64_t word = m_engine();
    return static_cast<int>((word * static_cast<std::uint64_t>(n)) >> 32);
}

} // namespace piltrane
