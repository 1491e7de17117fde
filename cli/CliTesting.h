// Shared by the tests that run the companion as a program: running it, reading files, scratch
// folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Runs `program` (a path, or a name looked up in PATH) with `arguments` (no shell), standard input
// empty, and `environment` added to the test's own. Waits for it and gives back its exit status and
// both outputs; with `standardOutput`, a file to open as its standard output instead (Out is then
// empty).
TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment = {}, const std::string& standardOutput = "");

// The superficies-cli program of this build.
TRun RunCli(const std::vector<std::string>& arguments);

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
