#include "core/keying/Clock.h"

namespace piltrane {

SteadyClock::SteadyClock() : m_origin(std::chrono::steady_clock::now()) {}

Nanos SteadyClock::now() const
{
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now() - m_origin);
}

} // namespace piltrane
