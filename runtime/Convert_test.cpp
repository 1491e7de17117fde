#include "runtime/Convert.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct FloatCase {
    const char* text;
    char separator;
    std::optional<long double> value; // nothing: the text is rejected
};

TEST(StrToFloat, ReadsTheUsersNotationOrRejectsWithTheText)
{
    const FloatCase cases[] = {
        { "-1", '.', -1.0L },
        { "   -1", '.', -1.0L },
        { "1 ", '.', 1.0L },
        { "+2.5", '.', 2.5L },
        { ".5", '.', 0.5L },
        { "5.", '.', 5.0L },
        { "1e3", '.', 1000.0L },
        { "1E-2", '.', 0.01L },
        { "2,5", ',', 2.5L },
        { " -1,5e2 ", ',', -150.0L },
        { "1e4000", '.', 1e4000L },
        { "2.5", ',', std::nullopt },
        { "2,5", '.', std::nullopt },
        { ",", ',', std::nullopt },
        { "1,2,3", ',', std::nullopt },
        { "", '.', std::nullopt },
        { " ", '.', std::nullopt },
        { ".", '.', std::nullopt },
        { "-", '.', std::nullopt },
        { "1e", '.', std::nullopt },
        { "1e+", '.', std::nullopt },
        { "e5", '.', std::nullopt },
        { "1.2.3", '.', std::nullopt },
        { "1 2", '.', std::nullopt },
        { "0x10", '.', std::nullopt },
        { "inf", '.', std::nullopt },
        { "nan", '.', std::nullopt },
        { "1e5000", '.', std::nullopt },
        { "abc", '.', std::nullopt },
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' separator " + c.separator);
        TDecimalSeparatorScope guard(c.separator);
        if (c.value) {
            EXPECT_EQ(StrToFloat(c.text), *c.value);
        } else {
            try {
                StrToFloat(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid floating point value");
            }
        }
    }
}

TEST(StrToFloat, RoundsLikeTheCompilerDoes)
{
    TDecimalSeparatorScope guard('.');
    EXPECT_EQ(StrToFloat("0.1"), 0.1L);
    EXPECT_EQ(StrToFloat("3.14159265358979323846264338327950288"), 3.14159265358979323846264338327950288L);
    EXPECT_EQ(StrToFloat("1e-4950"), 1e-4950L); // a denormal, not an error
}

TEST(StrToInt, ReadsWholeNumbersOfThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        { "50", 50 },
        { "  7", 7 },
        { "-3", -3 },
        { "+0", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "50 ", std::nullopt },
        { "5.0", std::nullopt },
        { "1e2", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "x", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value);
        } else {
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
            }
        }
    }
}

// The locales that the rows name, made with localedef once for the test suite: a fresh Debian
// machine has no locale but C, POSIX and C.UTF-8, and the rows must not depend on what a machine
// happens to have. The child processes see only these, through LOCPATH.
constexpr const char* GeneratedLocales[] = { "en_US", "es_ES", "de_DE", "fr_FR" };

// What a child process wrote on its standard output and its wait status, or why it did not run.
struct TChild {
    std::string Output;
    int Status = -1;
    std::string Error;
};

std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The parent's environment without anything that names a locale, so that only the row decides.
std::vector<std::string> EnvironmentWithoutLocales()
{
    std::vector<std::string> kept;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name == "LANG" || name == "LANGUAGE" || name == "LOCPATH" || name.starts_with("LC_"))
            continue;
        kept.emplace_back(entry);
    }
    return kept;
}

// Starts `args` (searched in PATH) with `environment`; with `output`, its standard output goes to
// the write end of that pipe. Why it could not start is added to `error`.
pid_t Start(std::vector<std::string> args, std::vector<std::string> environment, const int* output, std::string& error)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[1]);
    }
    const std::vector<char*> argv = CStrings(args), envp = CStrings(environment);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error += "cannot start " + args[0] + ": " + std::strerror(failed) + "; ";
        return -1;
    }
    return pid;
}

int Wait(pid_t pid)
{
    int status = -1;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Runs `args` with `environment` to its end and collects its standard output.
TChild RunChild(const std::vector<std::string>& args, const std::vector<std::string>& environment)
{
    TChild child;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        child.Error = std::string("pipe: ") + std::strerror(errno);
        return child;
    }
    const pid_t pid = Start(args, environment, pipeEnds, child.Error);
    close(pipeEnds[1]);
    if (pid > 0) {
        char buffer[256];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                child.Output.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        }
        child.Status = Wait(pid);
    }
    close(pipeEnds[0]);
    return child;
}

// A thread's own separator reads its texts while every other thread keeps the program's.
TEST(ThreadSeparatorScope, ChangesTheReadingOfTheCallingThreadAlone)
{
    TDecimalSeparatorScope program(',');
    {
        TThreadSeparatorScope point('.');
        EXPECT_EQ(DecimalSeparator(), '.');
        EXPECT_EQ(StrToFloat("2.5"), 2.5L);
        EXPECT_THROW(StrToFloat("2,5"), EConvertError);
        char other = 0;
        std::thread([&other] { other = DecimalSeparator(); }).join();
        EXPECT_EQ(other, ',');
        {
            TThreadSeparatorScope comma(',');
            EXPECT_EQ(StrToFloat("2,5"), 2.5L);
        }
        EXPECT_EQ(DecimalSeparator(), '.');
    }
    EXPECT_EQ(DecimalSeparator(), ',');
    EXPECT_EQ(StrToFloat("2,5"), 2.5L);
}

struct SeparatorCase {
    std::vector<std::string> environment; // NAME=value, besides LOCPATH
    char separator;
    bool known; // the C library finds the locale that the environment names
};

// The separator that DecimalSeparator() gives in a fresh process, from the environment only: a
// generated directory of locales stands for the machine's, so every row runs the same everywhere.
class DecimalSeparatorFromEnvironment : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "separator-locales-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            setupError_ = "cannot make a directory for the locales: " + std::string(std::strerror(errno));
            return;
        }
        localePath_ = pattern;
        // All at once: each takes about a second, mostly for the UTF-8 character map.
        std::vector<std::pair<std::string, pid_t>> started;
        for (const char* locale : GeneratedLocales) {
            const std::string name = std::string(locale) + ".UTF-8";
            const pid_t pid = Start({ "localedef", "-i", locale, "-f", "UTF-8", localePath_ + "/" + name },
                EnvironmentWithoutLocales(), nullptr, setupError_);
            if (pid > 0)
                started.emplace_back(name, pid);
        }
        for (const auto& [name, pid] : started) {
            const int status = Wait(pid);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                setupError_ += "localedef could not make " + name + " (status " + std::to_string(status) + "); ";
        }
    }

    static void TearDownTestSuite()
    {
        if (!localePath_.empty())
            std::filesystem::remove_all(localePath_);
        localePath_.clear();
    }

    // The probe sets the process locale first to one whose separator is the other one, before the
    // separator is asked for, then to the environment's own locale, as a GUI toolkit does.
    static void ExpectSeparator(const SeparatorCase& c)
    {
        std::string trace = "environment";
        for (const std::string& variable : c.environment)
            trace += " " + variable;
        SCOPED_TRACE(trace);
        std::vector<std::string> environment = EnvironmentWithoutLocales();
        environment.push_back("LOCPATH=" + localePath_);
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const char other = c.separator == '.' ? ',' : '.';
        const TChild child = RunChild({ CONVERT_PROBE, other == ',' ? "de_DE.UTF-8" : "C", "" }, environment);
        ASSERT_EQ(child.Error, "");
        ASSERT_TRUE(WIFEXITED(child.Status) && WEXITSTATUS(child.Status) == 0) << "status " << child.Status;
        ASSERT_EQ(child.Output.size(), 5u) << child.Output;
        EXPECT_EQ(child.Output[0], other) << "the process locale was not changed";
        EXPECT_EQ(child.Output[1], c.separator) << "with the process locale changed first";
        // The C library reads the same environment for setlocale: an independent witness.
        EXPECT_EQ(child.Output[2], c.known ? c.separator : '!') << "the process locale from the environment";
        EXPECT_EQ(child.Output[3], c.separator) << "after the process locale followed the environment";
    }

    static std::string localePath_;
    static std::string setupError_;
};

std::string DecimalSeparatorFromEnvironment::localePath_;
std::string DecimalSeparatorFromEnvironment::setupError_;

TEST_F(DecimalSeparatorFromEnvironment, FollowsTheLocaleNotTheProcessLocale)
{
    ASSERT_EQ(setupError_, "");
    const SeparatorCase cases[] = {
        { {}, '.', true }, // nothing set: the C locale
        { { "LC_ALL=C" }, '.', true },
        { { "LC_ALL=POSIX" }, '.', true },
        { { "LC_ALL=en_US.UTF-8" }, '.', true },
        { { "LC_ALL=es_ES.UTF-8" }, ',', true },
        { { "LC_ALL=de_DE.UTF-8" }, ',', true },
        { { "LC_ALL=fr_FR.UTF-8" }, ',', true },
        { { "LC_ALL=xx_XX.UTF-8" }, '.', false }, // no such locale
        { { "LC_ALL=de_DE.ISO-8859-1" }, '.', false }, // a locale of another code set was not made
    };
    for (const SeparatorCase& c : cases)
        ExpectSeparator(c);
}

// LC_ALL wins over LC_NUMERIC, which wins over LANG; the other categories do not count.
TEST_F(DecimalSeparatorFromEnvironment, LcAllThenLcNumericThenLang)
{
    ASSERT_EQ(setupError_, "");
    const SeparatorCase cases[] = {
        { { "LANG=de_DE.UTF-8" }, ',', true },
        { { "LANG=en_US.UTF-8" }, '.', true },
        { { "LANG=de_DE.UTF-8", "LC_NUMERIC=C" }, '.', true },
        { { "LANG=C", "LC_NUMERIC=fr_FR.UTF-8" }, ',', true },
        { { "LANG=es_ES.UTF-8", "LC_MONETARY=C", "LC_CTYPE=C" }, ',', true },
        { { "LANG=C", "LC_MONETARY=es_ES.UTF-8", "LC_CTYPE=es_ES.UTF-8" }, '.', true },
        { { "LC_ALL=en_US.UTF-8", "LC_NUMERIC=es_ES.UTF-8", "LANG=de_DE.UTF-8" }, '.', true },
        { { "LC_ALL=es_ES.UTF-8", "LC_NUMERIC=C", "LANG=C" }, ',', true },
    };
    for (const SeparatorCase& c : cases)
        ExpectSeparator(c);
}

} // namespace
