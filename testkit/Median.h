// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <vector>

// The middle value of the samples (the upper of the two middle ones for an even count); 0 for
// none.
inline double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}
