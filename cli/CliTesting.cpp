#include "cli/CliTesting.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const TRunOptions& options)
{
    TScratchFolder outputs;
    const std::string outPath = (outputs / "out").string(), errPath = (outputs / "err").string();
    const std::string& standardOutput = options.StandardOutput.empty() ? outPath : options.StandardOutput;
    const int outFlags = options.StandardOutput.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY;

    // Everything the child needs is made before the fork: after it, the child calls only what is
    // safe between fork and exec.
    std::vector<std::string> words { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        variables.emplace_back(*e);
    variables.insert(variables.end(), options.Environment.begin(), options.Environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The child tells a failed exec through this pipe; a successful one closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot start " + program);
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = open(standardOutput.c_str(), outFlags | O_CLOEXEC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ready = in >= 0 && out >= 0 && err >= 0 && dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(err, 2) == 2;
        for (const int signal : options.IgnoredSignals)
            ready = ready && std::signal(signal, SIG_IGN) != SIG_ERR;
        for (const auto& [resource, value] : options.Limits) {
            const rlimit limit { value, value };
            ready = ready && setrlimit(resource, &limit) == 0;
        }
        if (ready)
            execvpe(program.c_str(), argv.data(), envp.data());
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    const bool execFailed = read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);

    int status = 0;
    if (options.Meanwhile && !execFailed) {
        while (waitpid(pid, &status, WNOHANG) == 0) {
            options.Meanwhile(pid);
            usleep(5000);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    if (execFailed)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));

    TRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = ReadFile(outPath);
    run.Err = ReadFile(errPath);
    return run;
}

TRun RunCli(const std::vector<std::string>& arguments, const TRunOptions& options)
{
    return RunProgram(SUPERFICIES_CLI, arguments, options);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

TScratchFolder::TScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "superficies-cli-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

TScratchFolder::~TScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TScratchFolder::Files() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
