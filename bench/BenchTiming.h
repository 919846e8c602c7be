// Timing helpers of the benchmarks: medians of wall time and of this thread's CPU time.
#pragma once

#include <ctime>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace piltrane::bench {

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Wall time, and CPU time of this thread: on a busy machine the second shows the work alone.
struct Timing
{
    double wallMs;
    double cpuMs;
};

inline Timing medianMs(int repetitions, const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        work();
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return {median(wall), median(cpu)};
}

} // namespace piltrane::bench
