// A file carried inside the program, made at build time by cmake/EmbedFiles.cmake.
#pragma once

#include <cstddef>
#include <string_view>

struct TEmbeddedFile {
    const char* Name;  // the file's name without its folder and its extension
    const char* Bytes; // its content, with a NUL after it
    std::size_t Size;

    std::string_view Content() const { return { Bytes, Size }; }
};
