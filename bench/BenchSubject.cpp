// SPDX-License-Identifier: MIT
#include "BenchSubject.h"

#include "testkit/Median.h"

#include <cstdio>
#include <utility>

namespace {

// Keeps the raw values of each measure, one vector per measure, and reports them as medians. The
// benchmark that Register sets up calls the run, times the iteration by one of its values and
// passes them all to record. The print functions read those samples, so they belong after the
// benchmarks have run. Samples stay unscaled; the factor is applied on the way out, in Median and
// in the counters. A failed run leaves its reason in failure, which makes the benchmark skip and
// which PrintMedians shows for a subject without runs.
std::string shown(const BenchMeasure &measure, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", measure.decimals, value, measure.unit);
    return text;
}

void printGoal(const char *goal)
{
    if (goal != nullptr)
        std::printf(" (goal: %s)", goal);
    std::printf("\n");
}

} // namespace

// m_samples takes its size from the member m_measures, not from the parameter, which has been
// moved from by then. This relies on m_measures being declared first.
BenchSubject::BenchSubject(std::string label, std::vector<BenchMeasure> measures)
    : m_label(std::move(label))
    , m_measures(std::move(measures))
    , m_samples(m_measures.size())
{ }

// A median sample of 0.0125 s with scale 1e3 gives 12.5. An index past the last measure throws.
double BenchSubject::Median(std::size_t measure) const
{
    return ::Median(m_samples.at(measure)) * m_measures.at(measure).scale;
}

void BenchSubject::record(const std::vector<double> &values)
{
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i].push_back(values.at(i));
    ++m_runs;
}

benchmark::internal::Benchmark *BenchSubject::Register(
    const std::string &name, std::size_t timeMeasure, Run run, bool warm)
{
    if (warm && !run(*this))
        std::fprintf(stderr, "skipping %s: %s\n", m_label.c_str(), failure.c_str());
    // The benchmark keeps a pointer to this subject, so the subject must stay in place until the
    // benchmarks have run.
    return benchmark::RegisterBenchmark(name.c_str(),
        [this, timeMeasure, run = std::move(run)](benchmark::State &state) {
            // Set by the warm run or an earlier repetition; either way the subject is not started
            // again.
            if (!failure.empty()) {
                state.SkipWithError(failure.c_str());
                return;
            }
            std::vector<double> sums(m_measures.size());
            for (auto _ : state) {
                const std::optional<std::vector<double>> values = run(*this);
                if (!values) {
                    state.SkipWithError(failure.c_str());
                    break;
                }
                state.SetIterationTime(values->at(timeMeasure));
                record(*values);
                for (std::size_t i = 0; i < sums.size(); ++i)
                    sums[i] += values->at(i) * m_measures[i].scale;
            }
            for (std::size_t i = 0; i < sums.size(); ++i) {
                if (m_measures[i].counter != nullptr)
                    state.counters[m_measures[i].counter]
                        = benchmark::Counter(sums[i], benchmark::Counter::kAvgIterations);
            }
        })
        ->UseManualTime();
}

void BenchSubject::PrintMedians(
    const char *runsHeading, const std::vector<const BenchSubject *> &subjects)
{
    // The first subject's measures set the columns for all rows, so the subjects must share one
    // list of measures.
    const std::vector<BenchMeasure> &measures = subjects.at(0)->m_measures;
    std::printf("\n%-14s", "");
    for (const BenchMeasure &measure : measures)
        std::printf(" %14s", measure.heading);
    std::printf(" %9s\n", runsHeading);
    for (const BenchSubject *subject : subjects) {
        if (subject->m_runs == 0) {
            std::printf("%-14s skipped: %s\n", subject->m_label.c_str(),
                subject->failure.empty() ? "not run" : subject->failure.c_str());
            continue;
        }
        std::printf("%-14s", subject->m_label.c_str());
        for (std::size_t i = 0; i < measures.size(); ++i) {
            std::printf(" %14s", shown(measures[i], subject->Median(i)).c_str());
        }
        std::printf(" %9zu\n", subject->m_runs);
    }
}

void BenchSubject::PrintRatio(const char *what, const BenchSubject &program,
    const BenchSubject &floor, std::size_t measure, const char *goal)
{
    if (program.m_runs == 0 || floor.m_runs == 0)
        return;
    std::printf("%s, qorvane / floor: %.3f", what, program.Median(measure) / floor.Median(measure));
    printGoal(goal);
}

void BenchSubject::PrintDifference(const char *what, const BenchSubject &program,
    const BenchSubject &floor, std::size_t measure, const char *goal)
{
    if (program.m_runs == 0 || floor.m_runs == 0)
        return;
    std::printf("%s, qorvane - floor: %s", what,
        shown(program.m_measures.at(measure), program.Median(measure) - floor.Median(measure))
            .c_str());
    printGoal(goal);
}
