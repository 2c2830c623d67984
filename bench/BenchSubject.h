// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One measure a bench takes of each run: its heading in the summary, the unit and decimals its
// median is shown with there, the factor from the samples to that unit, and the name of its
// Google Benchmark counter (none when null).
struct BenchMeasure
{
    const char *heading;
    const char *unit;
    int decimals = 0;
    double scale = 1;
    const char *counter = nullptr;
};

// One side of a bench's comparison, the floor or the program: the values of each measure, one
// set a run, or why it could not be measured.
class BenchSubject
{
public:
    // What one run gives: a value for each measure, or nothing, with failure set.
    using Run = std::function<std::optional<std::vector<double>>(BenchSubject &)>;

    BenchSubject(std::string label, std::vector<BenchMeasure> measures);

    const std::string &Label() const { return m_label; }
    std::size_t Runs() const { return m_runs; }
    double Median(std::size_t measure) const;

    // Registers a benchmark of this subject under the name: each iteration is one run, timed
    // by the value of the measure timeMeasure (in seconds). A run that fails skips the rest.
    // With warm, one unmeasured run comes first, now, to warm the caches and to find out
    // whether the subject runs at all; when it fails, that is said and the benchmark skips.
    benchmark::internal::Benchmark *Register(
        const std::string &name, std::size_t timeMeasure, Run run, bool warm = false);

    // A row for each subject with the medians of its measures and its number of runs, under
    // the headings of the first one's measures.
    static void PrintMedians(
        const char *runsHeading, const std::vector<const BenchSubject *> &subjects);
    // "what, qorvane / floor: R" (program over floor), with the goal when there is one; nothing
    // when either subject has no runs.
    static void PrintRatio(const char *what, const BenchSubject &program, const BenchSubject &floor,
        std::size_t measure, const char *goal = nullptr);
    // The same for the difference of the medians, in the measure's own unit.
    static void PrintDifference(const char *what, const BenchSubject &program,
        const BenchSubject &floor, std::size_t measure, const char *goal = nullptr);

    std::string failure;

private:
    void record(const std::vector<double> &values);

    std::string m_label;
    std::vector<BenchMeasure> m_measures;
    std::vector<std::vector<double>> m_samples;
    std::size_t m_runs = 0;
};
