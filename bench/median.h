#pragma once

// The median of a run's samples: what the benchmarks report, as one slow
// sample on a busy machine moves it least.

#include <algorithm>
#include <cstddef>
#include <vector>

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
