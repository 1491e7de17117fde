#include "document/UserExamples.h"

#include "document/SurfaceDocument.h"

#include <algorithm>
#include <system_error>

std::vector<TUserExample> UserExamples(const std::filesystem::path& folder)
{
    std::vector<TUserExample> examples;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const std::string name = path.filename().string();
        if (path.extension() != ".superficie" || name.starts_with('.') || !it->is_regular_file(error))
            continue;
        std::string title;
        try {
            title = LoadSurfaceFile(path.string()).Title;
        } catch (const ESurfaceFileError&) {
        }
        examples.push_back({ path, title.empty() ? path.stem().string() : title });
    }
    std::sort(examples.begin(), examples.end(), [](const TUserExample& a, const TUserExample& b) {
        return a.Title != b.Title ? a.Title < b.Title : a.Path < b.Path;
    });
    return examples;
}
