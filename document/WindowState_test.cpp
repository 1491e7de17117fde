// A document shown by the window and gathered back from it, on desktops of either decimal separator:
// C notation in the file, the desktop's in the boxes, and what is not valid kept as it was typed.
#include "document/WindowState.h"

#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Name = "leccion.superficie";

TSurfaceDocument Torus()
{
    TSurfaceDocument document;
    document.Texts = { "-1.3", "1.3", "-1.3", "1.3", "-0.5", "0.5", "80", "80", "32", "(x^2+y^2+z^2+0.48)^2-max(2.56,a)*(x^2+y^2)" };
    document.Parameters[0] = { "0.1", "-0.4", "2.5" };
    document.Switches = { true, false, true, false };
    document.View = { -60, 12.5, 4.2, 2.5, 40 };
    return document;
}

TEST(WindowState, TheBoxesShowTheDocumentInTheDesktopsNotation)
{
    const TSurfaceDocument torus = Torus();
    {
        TDecimalSeparatorScope comma(',');
        const TWindowState state = WindowStateOf(torus);
        EXPECT_EQ(state.Texts.Func, "(x^2+y^2+z^2+0,48)^2-max((2,56),a)*(x^2+y^2)");
        EXPECT_EQ(state.Texts.XMin, "-1,3");
        EXPECT_EQ(state.Texts.ZMax, "0,5");
        EXPECT_EQ(state.Texts.DensidadZ, "32");
        // Parameters, switches and view are numbers and need no notation.
        EXPECT_EQ(state.Parameters[0].Value, 0.1);
        EXPECT_EQ(state.Parameters[0].From, -0.4);
        EXPECT_EQ(state.Parameters[0].To, 2.5);
        EXPECT_EQ(state.Parameters[5].Value, 1.0);
        EXPECT_EQ(state.Parameters[5].To, 2.0);
        EXPECT_TRUE(state.LightOn);
        EXPECT_FALSE(state.Filled);
        EXPECT_TRUE(state.Cubo);
        EXPECT_FALSE(state.Ejes);
        EXPECT_EQ(state.AngleY, 12.5);
        EXPECT_EQ(state.ZNear, 2.5f);
        EXPECT_EQ(state.ZFar, 40.0f);
    }
    TDecimalSeparatorScope point('.');
    EXPECT_EQ(WindowStateOf(torus).Texts.Func, torus.Texts.Func);
    EXPECT_EQ(WindowStateOf(torus).Texts.XMin, "-1.3");
}

TEST(WindowState, ParametersAreReadExactlyFromTheirTexts)
{
    const std::array<long double, 6> values = ParameterValues(Torus());
    EXPECT_EQ(values[0], 0.1L) << "0.1 read as an extended value, not through a double";
    EXPECT_EQ(values[1], 1.0L);
}

// What the window gathers goes to the file in C notation and comes back to the boxes as it was typed,
// on the desktop that typed it; a text that is not valid is kept as typed on any desktop.
TEST(WindowState, TextsTypedOnEitherDesktopComeBackAsTyped)
{
    const struct {
        char separator;
        TSurfaceTexts typed;
        TSurfaceTexts inFile;
        std::set<std::string> asTyped;
        std::string formulaShown = ""; // as the same desktop shows the file's formula, where not as typed
    } rows[] = {
        { ',', { "-1,5", "  1,5", "-1", "1", "-2e-1", "0,2", "40", "40", "20", "max(x,(0,5))+y*0,25-z" },
            { "-1.5", "  1.5", "-1", "1", "-2e-1", "0.2", "40", "40", "20", "max(x,(0.5))+y*0.25-z" }, {} },
        // The engine reads "max(1,5,2)" as max(1, 5.2); the file says so, and the desktop shows it so.
        { ',', { "-1", "1", "-1", "1", "-1", "1", "50", "50", "50", "max(1,5,2)-x" },
            { "-1", "1", "-1", "1", "-1", "1", "50", "50", "50", "max(1,5.2)-x" }, {}, "max(1,(5,2))-x" },
        // A decimal point on a comma desktop is no number, and a formula that does not compile has
        // no C notation: both stay as typed, and so does a density, which takes no separator.
        { ',', { "-1.5", "1,5", "-1", "1", "-1", "1", "5,5", "50", "50", "x^2+0.5" },
            { "-1.5", "1.5", "-1", "1", "-1", "1", "5,5", "50", "50", "x^2+0.5" }, { "bounds.x[0]", "formula" } },
        { '.', { "-1.5", "1,5", "-1", "1", "-1", "1", "50", "50", "50", "x^" },
            { "-1.5", "1,5", "-1", "1", "-1", "1", "50", "50", "50", "x^" }, { "bounds.x[1]", "formula" } },
        // The formula box holds Latin-1; the file UTF-8.
        { '.', { "-1", "1", "-1", "1", "-1", "1", "50", "50", "50", "x\xb2+y\xb2" },
            { "-1", "1", "-1", "1", "-1", "1", "50", "50", "50", "x\xc2\xb2+y\xc2\xb2" }, { "formula" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.Func);
        TSurfaceDocument document;
        {
            TDecimalSeparatorScope desktop(row.separator);
            SetTypedTexts(document, row.typed);
        }
        for (const TTextField& field : TextFields())
            EXPECT_EQ(document.Texts.*field.Field, row.inFile.*field.Field) << field.Name;
        EXPECT_EQ(document.AsTyped, row.asTyped);
        EXPECT_EQ(document.TypedSeparator, row.separator);

        const TSurfaceDocument read = ReadSurfaceFile(WriteSurfaceFile(document), Name);
        {
            TDecimalSeparatorScope desktop(row.separator);
            TSurfaceTexts expected = row.typed;
            if (!row.formulaShown.empty())
                expected.Func = row.formulaShown;
            const TSurfaceTexts back = TypedTexts(read);
            for (const TTextField& field : TextFields())
                EXPECT_EQ(back.*field.Field, expected.*field.Field) << field.Name;
        }
        // On the other desktop a text kept as typed stands as it is; the others follow the desktop.
        TDecimalSeparatorScope other(row.separator == ',' ? '.' : ',');
        const TSurfaceTexts there = TypedTexts(read);
        for (const TTextField& field : TextFields()) {
            if (row.asTyped.contains(std::string(field.Name))) {
                EXPECT_EQ(there.*field.Field, row.typed.*field.Field) << field.Name;
            }
        }
    }
}

TEST(WindowState, AWindowGatheredIntoADocumentKeepsTheDocumentsTitleAndFields)
{
    TSurfaceDocument base = ReadSurfaceFile(R"({"format": "superficies", "version": 1, "title": "Toro",
        "description": "Un toro.", "formula": "x", "teacher": "Ana"})", Name);
    TDecimalSeparatorScope comma(',');
    TWindowState state = WindowStateOf(Torus());
    state.Parameters[2] = { 0.55, 0.3, 1.25 };
    state.AngleX = 33.5;
    state.ZNear = 3.25f;
    const TSurfaceDocument gathered = DocumentOf(state, base);
    EXPECT_EQ(gathered.Title, "Toro");
    EXPECT_EQ(gathered.KeptText("teacher"), "Ana");
    // What the comma desktop showed, in C notation: its parentheses stay.
    EXPECT_EQ(gathered.Texts.Func, "(x^2+y^2+z^2+0.48)^2-max((2.56),a)*(x^2+y^2)");
    EXPECT_EQ(gathered.Parameters[0], (TParameterTexts { "0.1", "-0.4", "2.5" }));
    EXPECT_EQ(gathered.Parameters[2], (TParameterTexts { "0.55", "0.3", "1.25" }));
    EXPECT_EQ(gathered.Switches, Torus().Switches);
    EXPECT_EQ(gathered.View.AngleX, 33.5);
    EXPECT_EQ(gathered.View.Near, 3.25);
    EXPECT_TRUE(gathered.AsTyped.empty());
    // And shown again, it is the window it was gathered from.
    const TWindowState shown = WindowStateOf(ReadSurfaceFile(WriteSurfaceFile(gathered), Name));
    EXPECT_EQ(shown.Texts.Func, state.Texts.Func);
    EXPECT_EQ(shown.Parameters[2].Value, 0.55);
    EXPECT_EQ(shown.AngleX, 33.5);
    EXPECT_EQ(shown.ZNear, 3.25f);
}

} // namespace
