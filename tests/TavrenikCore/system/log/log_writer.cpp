// A program that logs for the log tests from a process of its own.
//   log_writer entries FILE THREADS COUNT SIZE
//     THREADS threads each write COUNT entries "P<pid> T<thread> E<n> " and
//     SIZE 'x' bytes to FILE, all starting together.
//   log_writer shutdown FILE
//     writes one entry, then prints how many microseconds the log's shut-down
//     took.
#include "Tavrenik/Sys/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "entries") == 0)
    {
        const char* file = argv[2];
        const int threads = std::atoi(argv[3]);
        const int count = std::atoi(argv[4]);
        const std::string payload(static_cast<size_t>(std::atoi(argv[5])), 'x');
        std::atomic<int> ready{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back(
                [&, t]
                {
                    ready.fetch_add(1);
                    while (ready.load() < threads)
                        std::this_thread::yield();
                    for (int n = 0; n < count; ++n)
                        Tavrenik::Log::Printf(0, file, "P%d T%d E%d %s\n", static_cast<int>(getpid()), t, n,
                                              payload.c_str());
                });
        for (std::thread& writer : writers)
            writer.join();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "shutdown") == 0)
    {
        Tavrenik::Log::Printf(0, argv[2], "one line\n");
        // Let the log thread reach its wait first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        Tavrenik::Log::Shutdown();
        const auto took = std::chrono::steady_clock::now() - start;
        std::printf("%lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        return 0;
    }
    std::fprintf(stderr, "usage: log_writer entries FILE THREADS COUNT SIZE | shutdown FILE\n");
    return 2;
}
