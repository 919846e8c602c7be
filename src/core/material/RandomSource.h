#pragma once

#include <cstdint>
#include <random>

namespace piltrane {

/// Where the practice material gets its randomness. The session seeds one generator at the start of a run;
/// tests pass a fixed seed or a scripted source, so every drawn text is repeatable. Main thread only.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    /// A uniform integer in 0..n-1; 0 when n is 0 or negative, so a caller never gets a value it cannot use.
    virtual int uniform(int n) = 0;
};

/// The program's generator: a Mersenne Twister whose 32-bit output is scaled to the range by multiplication,
/// so the same seed gives the same numbers with every compiler and standard library.
class SeededRandom : public RandomSource
{
public:
    explicit SeededRandom(std::uint32_t seed = 1) : m_engine(seed) {}
    void reseed(std::uint32_t seed) { m_engine.seed(seed); }
    int uniform(int n) override;

private:
    std::mt19937 m_engine;
};

} // namespace piltrane
