// The start of the companion as a whole process: `superficies-cli eval` of the start-up formula at one
// point, against /bin/true, the cheapest process there is, alternately in one run. Target: eval at
// most 3 times /bin/true. The counters are medians of the runs of each: eval_ms, true_ms and
// ratio = eval_ms / true_ms.
//   start_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program with its output thrown away and gives its wall time in milliseconds.
double RunMilliseconds(std::vector<const char*> argv)
{
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ) != 0)
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(argv[0]) + " failed");
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void EvalAgainstTrue(benchmark::State& state)
{
    std::vector<double> eval, plain;
    for (auto _ : state) {
        plain.push_back(RunMilliseconds({ "/bin/true" }));
        eval.push_back(RunMilliseconds({ SUPERFICIES_CLI, "eval", "0.3", "0.2", "0.1" }));
    }
    state.counters["eval_ms"] = Median(eval);
    state.counters["true_ms"] = Median(plain);
    state.counters["ratio"] = Median(eval) / Median(plain);
}
BENCHMARK(EvalAgainstTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
