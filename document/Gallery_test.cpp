// The gallery: every file reads, is written in the file's own style, tells its surface apart by name
// and title, and builds the same surface on a desktop of either decimal separator.
#include "document/Gallery.h"

#include "document/WindowState.h"
#include "formula/CompiledFormula.h"
#include "formula/Listing.h"
#include "formula/Notation.h"
#include "runtime/Convert.h"
#include "runtime/Fpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string FileText(const std::string& name)
{
    std::ifstream in(std::string(SUPERFICIES_GALLERY_DIR) + "/" + name + ".superficie", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Gallery, EveryEntryHasANameATitleAndACategoryOfItsOwnAndADescription)
{
    ASSERT_GE(Gallery().size(), 40u);
    const std::set<std::string> categories { "Cuádricas", "Superficies clásicas", "Superficies mínimas", "Sólidos",
        "Familias" };
    std::set<std::string> names, titles;
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        EXPECT_TRUE(names.insert(entry.Name).second) << "names are unique";
        EXPECT_TRUE(titles.insert(entry.Document.Title).second) << "titles are unique";
        EXPECT_TRUE(categories.contains(entry.Category)) << entry.Category;
        EXPECT_EQ(FindGalleryEntry(entry.Name), &entry);
        EXPECT_EQ(entry.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos);
        EXPECT_GT(entry.Document.Description.size(), 80u);
        EXPECT_TRUE(entry.Document.AsTyped.empty());
    }
    EXPECT_EQ(FindGalleryEntry("no such surface"), nullptr);
    // The names that the companion's users and scripts have used keep working.
    for (const char* name : { "sphere", "ellipsoid", "hyperboloid-one-sheet", "hyperboloid-two-sheets", "saddle",
             "monkey-saddle", "cayley-cubic", "torus", "kummer", "tanglecube", "gyroid", "schwarz-p" })
        EXPECT_NE(FindGalleryEntry(name), nullptr) << name;
}

TEST(Gallery, EachCategoryIsListedTogether)
{
    const std::vector<std::string> categories = GalleryCategories();
    EXPECT_EQ(categories.size(), 5u);
    std::size_t category = 0;
    for (const TGalleryEntry& entry : Gallery()) {
        while (category < categories.size() && categories[category] != entry.Category)
            ++category;
        EXPECT_LT(category, categories.size()) << entry.Name << " comes after another category";
    }
}

// The carried files are the files of gallery/, and each is written exactly as the program writes a
// surface file: opened and saved unchanged, it stays byte for byte the same.
TEST(Gallery, EveryFileIsWrittenAsTheProgramWritesIt)
{
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        const std::string text = FileText(entry.Name);
        EXPECT_TRUE(ReadSurfaceFile(text, entry.Name).SameContent(entry.Document));
        EXPECT_EQ(WriteSurfaceFile(entry.Document), text);
    }
}

std::string Listing(const std::string& text, char separator)
{
    TDecimalSeparatorScope scope(separator);
    bool error = false;
    TCompiledFormula formula(text, "xyz", "abcdef", error);
    return error ? "error" : ListOperations(formula);
}

// The formula a comma desktop shows compiles to the operations of the file's, and so does the
// formula gathered back from that desktop.
TEST(Gallery, EveryFormulaReadsTheSameInEitherNotation)
{
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        const std::string& c = entry.Document.Texts.Func;
        const std::string point = Listing(c, '.');
        ASSERT_NE(point, "error");
        TDecimalSeparatorScope comma(',');
        const std::string shown = TypedTexts(entry.Document).Func;
        EXPECT_EQ(Listing(shown, ','), point) << shown;
        const std::optional<std::string> back = FormulaFromNotation(shown);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(Listing(*back, '.'), point) << *back;
        EXPECT_LE(shown.size(), LongestFormulaText) << "the comma desktop would cut it";
    }
}

// The triangle list of an entry, built as a user of that separator would have it shown.
std::string BuildBytes(const TGalleryEntry& entry, char separator)
{
    TDecimalSeparatorScope scope(separator);
    TSurfaceModel model;
    model.Params = ParameterValues(entry.Document);
    model.BuildSurface(TypedTexts(entry.Document));
    return std::string(reinterpret_cast<const char*>(model.Triangles.data()), model.Triangles.size() * sizeof(TTriangle));
}

TEST(Gallery, EveryEntryBuildsAlikeWithADecimalPointAndADecimalComma)
{
    SetFpuControlWord(ExtendedControlWord);
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        const std::string point = BuildBytes(entry, '.');
        EXPECT_GT(point.size(), 10000 * sizeof(TTriangle));
        EXPECT_TRUE(BuildBytes(entry, ',') == point) << "the comma desktop builds another surface";
    }
}

} // namespace
