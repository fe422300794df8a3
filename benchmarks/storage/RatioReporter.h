// A console reporter that also remembers each benchmark's real time per
// iteration, so that a benchmark program can print the ratio of our code to
// the plain library or tool doing the same work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ours / plain" as speed: above 1 means ours is faster.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const
    {
        for (const auto& [ours, plain] : pairs)
        {
            const auto a = m_times.find(ours), b = m_times.find(plain);
            if (a == m_times.end() || b == m_times.end() || a->second <= 0)
                continue;
            std::printf("speed of %s relative to %s: %.3fx\n", ours.c_str(), plain.c_str(), b->second / a->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};
