// Shared by the tests that run the companion as a program: running it, reading files, scratch
// folders.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

struct TRun {
    int Status = -1; // the exit status, or 128 + the signal that ended the program
    std::string Out, Err;
};

// How a program is started, beyond its words.
struct TRunOptions {
    // Added to the test's own environment.
    std::vector<std::string> Environment {};
    // A file to open as its standard output instead of capturing it (TRun::Out is then empty).
    std::string StandardOutput {};
    // Signals ignored from its start, as nohup or a script's trap '' leave them.
    std::vector<int> IgnoredSignals {};
    // Resource limits (RLIMIT_FSIZE, ...) and their values, soft and hard, as ulimit sets them.
    std::vector<std::pair<int, rlim_t>> Limits {};
    // Called with its process id every few milliseconds, from the moment it runs until it ends.
    std::function<void(pid_t)> Meanwhile {};
};

// Runs `program` (a path, or a name looked up in PATH) with `arguments` (no shell), standard input
// empty. Waits for it and gives back its exit status and both outputs.
TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const TRunOptions& options = {});

// The superficies-cli program of this build.
TRun RunCli(const std::vector<std::string>& arguments, const TRunOptions& options = {});

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

// A fresh empty folder under the system's temporary folder, removed with the object.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path path_;
};
