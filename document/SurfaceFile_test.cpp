// The surface file: every damaged or foreign file refused with the place and what was expected, the
// fields it may leave out, and a round trip that keeps what this program does not know.
#include "document/SurfaceDocument.h"

#include "surface/StartupTexts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::string_literals;

// Passed to the reader beside the content and never opened: these tests hand over the text itself.
// The reader uses it to open its error messages, so the rows below expect it in quotes at the
// start.
const std::string Name = "leccion.superficie";

// The smallest file that is a surface, with what a row puts after its first lines.
std::string Minimal(const std::string& more = "") { return "{\n  \"format\": \"superficies\",\n  \"version\": 1,\n" + more; }

// Each row is read by itself and has to end in ESurfaceFileError. Text that cannot be decoded or
// parsed is reported with line and column, except an empty file, which has no place to name. JSON
// that parses but is not a valid surface gets a line only, followed by the full path of the field,
// such as "bounds.x[1]", with indexes counted from zero.
TEST(SurfaceFile, DamagedOrForeignFilesAreRefusedWithThePlaceAndWhatWasExpected)
{
    const struct {
        const char* what;
        // A std::string and not a char pointer, because two rows hold NUL bytes. Their literals
        // end in s, which keeps the full length; without it the text would stop at the first NUL
        // and the row would test a file cut short.
        std::string content;
        // Compared whole, so a change of wording, line or column in the reader has to be made here
        // too.
        std::string message;
    } rows[] = {
        { "empty", "", "'leccion.superficie': el archivo está vacío; se esperaba un objeto JSON con la superficie" },
        { "blanks only", " \n\t\n", "'leccion.superficie': el archivo está vacío; se esperaba un objeto JSON con la superficie" },
        { "binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
            "'leccion.superficie', línea 1, columna 1: no es un archivo de texto: hay bytes que no son UTF-8" },
        { "a NUL inside", Minimal("  \"formula\": \"x\0\"\n}"s),
            "'leccion.superficie', línea 4, columna 16: no es un archivo de texto: hay bytes que no son UTF-8" },
        { "Latin-1, not UTF-8", Minimal("  \"title\": \"Cu\xe1" "drica\",\n"),
            "'leccion.superficie', línea 4, columna 15: no es un archivo de texto: hay bytes que no son UTF-8" },
        { "not JSON", "x^2+y^2+z^2-1\n",
            "'leccion.superficie', línea 1, columna 1: el JSON no es válido: «x» no es un valor" },
        { "cut after a field", Minimal(),
            "'leccion.superficie', línea 4, columna 1: el archivo se acaba antes de tiempo; se esperaba el nombre de un "
            "campo entre comillas" },
        { "cut inside a text", Minimal("  \"formula\": \"x^2+y"),
            "'leccion.superficie', línea 4, columna 20: el archivo se acaba antes de tiempo" },
        { "a comma before the end", Minimal("  \"formula\": \"x\",\n}\n"),
            "'leccion.superficie', línea 5, columna 1: el JSON no es válido: no se esperaba «}»; se esperaba el nombre de "
            "un campo entre comillas" },
        { "more after the object", Minimal("  \"formula\": \"x\"\n}\n{}\n"),
            "'leccion.superficie', línea 6, columna 1: el JSON no es válido: no se esperaba «{»; se esperaba el final del "
            "archivo" },
        { "a list, not an object", "[\"x^2+y^2+z^2-1\"]\n",
            "'leccion.superficie', línea 1: no es un archivo de superficie: se esperaba un objeto JSON {…}" },
        { "foreign JSON", "{\n  \"name\": \"sphere\",\n  \"radius\": 1\n}\n",
            "'leccion.superficie', línea 1: no es un archivo de superficie: falta el campo \"format\": \"superficies\"" },
        { "another format", "{\n  \"format\": \"stl\",\n  \"version\": 1\n}\n",
            "'leccion.superficie', línea 2: no es un archivo de superficie: se esperaba \"superficies\" en \"format\"" },
        { "no version", "{\n  \"format\": \"superficies\",\n  \"formula\": \"x\"\n}\n",
            "'leccion.superficie', línea 1: falta el campo \"version\"" },
        { "a newer version", "{\n  \"format\": \"superficies\",\n  \"version\": 2,\n  \"formula\": \"x\"\n}\n",
            "'leccion.superficie', línea 3: el archivo es de la versión 2 del formato, más nueva que la 1 que lee este "
            "programa; ábralo con una versión más reciente" },
        { "a version that is text", "{\n  \"format\": \"superficies\",\n  \"version\": \"1\"\n}\n",
            "'leccion.superficie', línea 3: se esperaba un número entero en \"version\"" },
        { "no formula", Minimal("  \"title\": \"Esfera\"\n}\n"), "'leccion.superficie', línea 1: falta el campo \"formula\"" },
        { "a formula that is a number", Minimal("  \"formula\": 3\n}\n"),
            "'leccion.superficie', línea 4: se esperaba un texto en \"formula\"" },
        { "a bound that is a number", Minimal("  \"formula\": \"x\",\n  \"bounds\": {\n    \"x\": [\"-1\", 1]\n  }\n}\n"),
            "'leccion.superficie', línea 6: se esperaba un texto en \"bounds.x[1]\"" },
        { "three bounds", Minimal("  \"formula\": \"x\",\n  \"bounds\": {\"y\": [\"-1\", \"0\", \"1\"]}\n}\n"),
            "'leccion.superficie', línea 5: se esperaba una lista de dos textos en \"bounds.y\"" },
        { "two densities", Minimal("  \"formula\": \"x\",\n  \"densities\": [\"50\", \"50\"]\n}\n"),
            "'leccion.superficie', línea 5: se esperaba una lista de tres textos en \"densities\"" },
        { "a view with a text", Minimal("  \"formula\": \"x\",\n  \"view\": {\n    \"angleX\": \"20\"\n  }\n}\n"),
            "'leccion.superficie', línea 6: se esperaba un número en \"view.angleX\"" },
        { "a switch that is a number", Minimal("  \"formula\": \"x\",\n  \"switches\": {\"light\": 1}\n}\n"),
            "'leccion.superficie', línea 5: se esperaba true o false en \"switches.light\"" },
        { "a parameter g", Minimal("  \"formula\": \"x\",\n  \"parameters\": {\n    \"g\": {\"value\": \"1\"}\n  }\n}\n"),
            "'leccion.superficie', línea 6: se esperaba una letra de la a a la f como nombre de parámetro en "
            "\"parameters.g\"" },
        { "a parameter without value", Minimal("  \"formula\": \"x\",\n  \"parameters\": {\"b\": {\"from\": \"0\"}}\n}\n"),
            "'leccion.superficie', línea 5: falta el campo \"parameters.b.value\"" },
        { "a parameter with a decimal comma",
            Minimal("  \"formula\": \"x\",\n  \"parameters\": {\n    \"a\": {\"value\": \"0,5\"}\n  }\n}\n"),
            "'leccion.superficie', línea 6: se esperaba un número con punto decimal en \"parameters.a.value\"" },
        { "a parameter beyond its slider",
            Minimal("  \"formula\": \"x\",\n  \"parameters\": {\n    \"c\": {\"value\": \"3\", \"from\": \"0\", \"to\": \"2\"}\n  }\n}\n"),
            "'leccion.superficie', línea 6: el valor de \"parameters.c.value\" queda fuera de su intervalo, de "
            "\"parameters.c.from\" a \"parameters.c.to\"" },
        { "a key twice", Minimal("  \"formula\": \"x\",\n  \"formula\": \"y\"\n}\n"),
            "'leccion.superficie', línea 5: el campo \"formula\" está repetido" },
        { "a key twice inside", Minimal("  \"formula\": \"x\",\n  \"view\": {\"angleX\": 1,\n    \"angleX\": 2}\n}\n"),
            "'leccion.superficie', línea 6: el campo \"view.angleX\" está repetido" },
        { "a text kept as typed that does not exist",
            Minimal("  \"formula\": \"x\",\n  \"asTyped\": {\"separator\": \",\", \"texts\": [\"colour\"]}\n}\n"),
            "'leccion.superficie', línea 5: se esperaba el nombre de un texto (\"formula\", \"bounds.x[0]\", "
            "\"densities[2]\"…) en \"asTyped.texts[0]\"" },
    };
    for (const auto& row : rows) {
        // The rows share the same assertions, so a failure is told apart only by this label.
        SCOPED_TRACE(row.what);
        // Caught by hand and not with EXPECT_THROW, because the message matters as much as the
        // type.
        try {
            ReadSurfaceFile(row.content, Name);
            // Reached only if the reader returns. It does not stop the test, so the remaining rows
            // still run.
            ADD_FAILURE() << "read without complaint";
        } catch (const ESurfaceFileError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
}

TEST(SurfaceFile, AFormulaAloneTakesTheStartUpValuesForTheRest)
{
    // Of the fields that carry content, only the formula is given; format and version are there
    // because the reader demands them.
    const TSurfaceDocument read = ReadSurfaceFile(Minimal("  \"formula\": \"x^2+y^2-z\"\n}\n"), Name);
    // A default document with just the formula changed must equal what was read, so the defaults
    // of the type and those of the reader cannot drift apart.
    TSurfaceDocument expected;
    expected.Texts.Func = "x^2+y^2-z";
    EXPECT_TRUE(read.SameContent(expected));
    // The comparison above would still pass if both sides shared a wrong default, so some values
    // are also checked against the start-up texts and against literals.
    const TSurfaceTexts startup = StartupTexts();
    EXPECT_EQ(read.Texts.XMin, startup.XMin);
    EXPECT_EQ(read.Texts.DensidadZ, startup.DensidadZ);
    // Parameters are indexed by letter, a at 0 to f at 5, so this is the last of them.
    EXPECT_EQ(read.Parameters[5].Value, "1");
    EXPECT_EQ(read.Parameters[5].From, "0");
    EXPECT_EQ(read.Parameters[5].To, "2");
    EXPECT_TRUE(read.Switches.Light);
    EXPECT_TRUE(read.Switches.Filled);
    EXPECT_FALSE(read.Switches.Box);
    EXPECT_EQ(read.View.Distance, 4.0);
    EXPECT_EQ(read.View.Near, 3.0);
    EXPECT_EQ(read.View.Far, 50.0);
    EXPECT_TRUE(read.Title.empty());
}

TEST(SurfaceFile, AParameterWithoutARangeGetsTheStartUpOneWidenedToItsValue)
{
    // Only a range end that the file leaves out may move. A value outside a range given in full is
    // refused, as the row with 3 between 0 and 2 shows.
    const TSurfaceDocument read = ReadSurfaceFile(Minimal("  \"formula\": \"x\",\n  \"parameters\": {\"a\": {\"value\": \"4\"}, "
        "\"b\": {\"value\": \"-0.5\", \"to\": \"1\"}, \"c\": {\"value\": \"0.5\"}}\n}\n"), Name);
    // The start-up range is 0 to 2; 4 lies above it, so the upper end becomes 4 and the lower one
    // stays.
    EXPECT_EQ(read.Parameters[0], (TParameterTexts { "4", "0", "4" }));
    // The upper end comes from the file. The missing lower one would be 0, above -0.5, so it drops
    // to the value.
    EXPECT_EQ(read.Parameters[1], (TParameterTexts { "-0.5", "-0.5", "1" }));
    // 0.5 already lies within 0 to 2, so nothing is widened.
    EXPECT_EQ(read.Parameters[2], (TParameterTexts { "0.5", "0", "2" }));
}

// A file with fields of its own at every level: changed and written back, the fields come back with
// their values, in their place among the others.
TEST(SurfaceFile, FieldsThisProgramDoesNotKnowComeBackInTheirPlace)
{
    const std::string original = R"({
  "author": {"name": "Ana", "year": 2024},
  "format": "superficies",
  "version": 1,
  "title": "Silla",
  "formula": "x^2-y^2-z",
  "lesson": [1, "dos", {"tres": 3}],
  "bounds": {"unit": "cm", "x": ["-1", "1"], "z": ["-2", "2"]},
  "parameters": {"b": {"value": "0.5", "note": "radio", "from": "0", "to": "1"}},
  "switches": {"box": true, "shadow": false},
  "view": {"fieldOfView": 30, "angleX": 20},
  "asTyped": {"why": "borrador", "separator": ",", "texts": ["bounds.y[0]"]}
}
)";
    TSurfaceDocument document = ReadSurfaceFile(original, Name);
    EXPECT_EQ(document.Texts.ZMax, "2");
    EXPECT_EQ(document.Parameters[1].Value, "0.5");
    EXPECT_TRUE(document.Switches.Box);
    EXPECT_EQ(document.View.AngleX, 20.0);
    // The name is accepted although the file gives no bounds for y: it has to be a text the format
    // knows, not one present in this file.
    EXPECT_EQ(document.AsTyped, std::set<std::string> { "bounds.y[0]" });
    EXPECT_EQ(document.TypedSeparator, ',');
    // Only a text this program does not know is kept as such.
    EXPECT_EQ(document.KeptText("title"), std::nullopt);
    // Unknown to the program, but a list, so there is no text to return.
    EXPECT_EQ(document.KeptText("lesson"), std::nullopt);
    EXPECT_EQ(ReadSurfaceFile(Minimal("  \"formula\": \"x\",\n  \"teacher\": \"Ana\"\n}"), Name).KeptText("teacher"), "Ana");

    // The edits cover the different cases of writing back: a field changed in place, one emptied,
    // a parameter and a view value the file did not have, and a list of names cleared.
    document.Texts.Func = "x^2-y^2-z-a";
    document.Title.clear();
    document.Parameters[0] = { "0.25", "0", "1" };
    document.View.Distance = 6.5;
    document.AsTyped.clear();
    const std::string written = WriteSurfaceFile(document);

    // The ordered variant keeps keys as they stand in the text; plain nlohmann::json sorts them,
    // and the order could not be checked.
    const auto json = nlohmann::ordered_json::parse(written);
    const auto keys = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items())
            names.push_back(item.key());
        return names;
    };
    // Fields that were in the file keep their places, and those it lacked go to the end: densities
    // comes last here, while a new document has it right after bounds. The emptied title is gone.
    EXPECT_EQ(keys(json), (std::vector<std::string> { "author", "format", "version", "formula", "lesson", "bounds",
                              "parameters", "switches", "view", "densities" }));
    EXPECT_EQ(json["author"], nlohmann::ordered_json::parse(R"({"name": "Ana", "year": 2024})"));
    EXPECT_EQ(json["lesson"], nlohmann::ordered_json::parse(R"([1, "dos", {"tres": 3}])"));
    // The same rule one level down: y was missing from the file, so it is added after z and not
    // between x and z.
    EXPECT_EQ(keys(json["bounds"]), (std::vector<std::string> { "unit", "x", "z", "y" }));
    EXPECT_EQ(json["bounds"]["unit"], "cm");
    // The new a follows b, since the file's order wins over the alphabet. The untouched c to f are
    // not written.
    EXPECT_EQ(keys(json["parameters"]), (std::vector<std::string> { "b", "a" }));
    EXPECT_EQ(keys(json["parameters"]["b"]), (std::vector<std::string> { "value", "note", "from", "to" }));
    EXPECT_EQ(json["parameters"]["b"]["note"], "radio");
    EXPECT_EQ(json["switches"]["shadow"], false);
    EXPECT_EQ(keys(json["view"]).front(), "fieldOfView");
    EXPECT_EQ(json["view"]["distance"], 6.5);
    // The whole object goes, and its unknown "why" field with it.
    EXPECT_FALSE(json.contains("asTyped")) << "nothing is kept as typed any more";
    EXPECT_FALSE(json.contains("title"));

    // Read back, it is the document that was written, and writing it again changes nothing.
    const TSurfaceDocument again = ReadSurfaceFile(written, Name);
    EXPECT_TRUE(again.SameContent(document));
    // Saving an unchanged file must not alter a byte, so the order reached on the first write has
    // to be stable.
    EXPECT_EQ(WriteSurfaceFile(again), written);
}

TEST(SurfaceFile, ANewDocumentIsWrittenInTheFilesOwnOrderAndReadsBackTheSame)
{
    TSurfaceDocument document;
    document.Title = "Toro \"de prueba\"";
    document.Description = "Dos líneas:\nla segunda, con «comillas» y ½.";
    // In the order of the type's members: the two ends for x, y and z, then three densities, and
    // the formula last, though the file puts it before the bounds.
    document.Texts = { "-1.3", "1.3", "-1.3", "1.3", "-0.5", "0.5", "80", "80", "32", "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)" };
    document.Parameters[3] = { "0.1", "-0.4", "0.4" };
    document.Switches = { false, false, true, true };
    document.View = { -60, 0.5, 4.2, 2.75, 51.125 };
    // A std::set holds these sorted, with densities[1] first, yet the file lists formula first:
    // the writer follows its own order of texts.
    document.AsTyped = { "formula", "densities[1]" };
    document.TypedSeparator = ',';
    const std::string written = WriteSurfaceFile(document);
    // The json delimiter is needed because the formula ends in a parenthesis followed by a quote,
    // which would close a plain raw string. Backslashes here are the ones in the file: quotes and
    // line breaks are escaped, while accents, «» and ½ stay as UTF-8.
    const std::string expected = R"json({
  "format": "superficies",
  "version": 1,
  "title": "Toro \"de prueba\"",
  "description": "Dos líneas:\nla segunda, con «comillas» y ½.",
  "formula": "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)",
  "bounds": {
    "x": ["-1.3", "1.3"],
    "y": ["-1.3", "1.3"],
    "z": ["-0.5", "0.5"]
  },
  "densities": ["80", "80", "32"],
  "parameters": {
    "d": {"value": "0.1", "from": "-0.4", "to": "0.4"}
  },
  "switches": {"light": false, "filled": false, "box": true, "axes": true},
  "view": {"angleX": -60, "angleY": 0.5, "distance": 4.2, "near": 2.75, "far": 51.125},
  "asTyped": {
    "separator": ",",
    "texts": ["formula", "densities[1]"]
  }
}
)json";
    // Compares the text itself and not parsed JSON, so indentation, the short lists kept on one
    // line, the number format and the final line break are all fixed.
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(ReadSurfaceFile(written, Name).SameContent(document));
}

TEST(SurfaceFile, SavedWholeAndLoadedBackOrTheReasonForNot)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("surface-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    TSurfaceDocument document;
    document.Title = "Esfera";
    const std::string path = (folder / "esfera.superficie").string();
    SaveSurfaceFile(document, path);
    EXPECT_TRUE(LoadSurfaceFile(path).SameContent(document));

    const std::string missing = (folder / "no-hay.superficie").string();
    try {
        LoadSurfaceFile(missing);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const ESurfaceFileError& error) {
        // The message ends with the system's own reason, here the POSIX text for a file that does
        // not exist, after the full path as it was given.
        EXPECT_EQ(std::string(error.what()), "No se puede leer '" + missing + "': No such file or directory");
    }
    // A folder is not a file either.
    EXPECT_THROW(LoadSurfaceFile(folder.string()), ESurfaceFileError);
    // The checks above do not stop the test when they fail, so the folder is still removed after a
    // failed one.
    std::filesystem::remove_all(folder);
}

} // namespace
