// The user's examples folder as the "Ejemplos" menu lists it.
#include "document/UserExamples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

class UserExamplesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("user-examples-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& name, const std::string& content)
    {
        std::ofstream(folder / name) << content;
    }
    static std::string Surface(const std::string& title)
    {
        return R"({"format": "superficies", "version": 1, )" + (title.empty() ? std::string() : "\"title\": \"" + title + "\", ")
            + R"("formula": "x^2+y^2+z^2-1"})";
    }
    std::filesystem::path folder;
};

TEST_F(UserExamplesTest, SurfaceFilesAreListedByTitleWithTheNameWhereTheTitleIsMissingOrUnread)
{
    Write("b.superficie", Surface("Toro de clase"));
    Write("a.superficie", Surface("Silla de montar"));
    Write("sin-titulo.superficie", Surface(""));
    Write("rota.superficie", "{\"format\": \"superficies\", \"version\": 1,");
    Write("notas.txt", Surface("No es una superficie"));
    Write(".a-medio-escribir.superficie", Surface("Oculta"));
    std::filesystem::create_directory(folder / "carpeta.superficie");

    const std::vector<TUserExample> examples = UserExamples(folder);
    const std::vector<std::pair<std::string, std::string>> expected {
        { "Silla de montar", "a.superficie" },
        { "Toro de clase", "b.superficie" },
        { "rota", "rota.superficie" },
        { "sin-titulo", "sin-titulo.superficie" },
    };
    ASSERT_EQ(examples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(examples[i].Title, expected[i].first);
        EXPECT_EQ(examples[i].Path, folder / expected[i].second);
    }
}

TEST_F(UserExamplesTest, AFolderThatIsMissingOrAFileListsNothing)
{
    EXPECT_TRUE(UserExamples(folder / "ejemplos").empty());
    Write("archivo", "x");
    EXPECT_TRUE(UserExamples(folder / "archivo").empty());
}

} // namespace
