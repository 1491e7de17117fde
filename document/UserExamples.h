// The user's own examples: the surface files in a folder of theirs (the window's is "ejemplos" in
// the program's data folder), listed after the gallery and opened as any other file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TUserExample {
    std::filesystem::path Path;
    // The file's title; its name without ".superficie" when it has none or does not read (opening it
    // then tells why).
    std::string Title;
};

// The files whose names end in ".superficie" directly in `folder` (hidden ones, such as a file
// being written, left out), ordered by title and then by name; none when there is no such folder.
std::vector<TUserExample> UserExamples(const std::filesystem::path& folder);
