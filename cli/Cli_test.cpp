// The program as a user runs it: its files read back by independent readers (assimp, admesh) and
// against the build in this process, the exact values of `eval` against arithmetic typed here, and
// every input and usage failure with its message, its exit status and no file written.
#include "cli/CliTesting.h"
#include "cli/ExtendedBits.h"
#include "document/Gallery.h"
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <regex>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A number of the JSON summary; NaN when the key is missing.
double JsonNumber(const std::string& json, const std::string& key)
{
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + key + "\":(-?[0-9.eE+-]+)")))
        return std::nan("");
    return std::stod(match[1]);
}

// The number after `label` on its line of a reader's report; -1 when the line is missing.
double ReportedNumber(const std::string& report, const std::string& label)
{
    std::smatch match;
    if (!std::regex_search(report, match, std::regex(label + R"(\s*:?\s*(-?[0-9.]+))")))
        return -1;
    return std::stod(match[1]);
}

class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetFpuControlWord(ExtendedControlWord); }
    TScratchFolder folder;
};

// --- exports ---

TEST_F(CliTest, MeshFilesAreReadBackWithTheirTriangleCountByAssimp)
{
    for (const char* name : { "sphere.obj", "sphere.ply", "sphere.stl", "SPHERE.STL" }) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        const TRun run = RunCli({ "mesh", "--density", "30", "30", "30", "--json", "-o", path });
        ASSERT_EQ(run.Status, 0) << run.Err;
        const double faces = JsonNumber(run.Out, "meshTriangles");
        ASSERT_GT(faces, 1000);
        const TRun assimp = RunProgram("assimp", { "info", path });
        ASSERT_EQ(assimp.Status, 0) << assimp.Err;
        EXPECT_EQ(ReportedNumber(assimp.Out, "Faces"), faces) << assimp.Out;
        if (std::strstr(name, ".obj") != nullptr) {
            EXPECT_EQ(ReportedNumber(assimp.Out, "Vertices"), JsonNumber(run.Out, "distinctVertices"));
        }
    }
}

TEST_F(CliTest, StlIsAClosedSolidForAdmeshWithOurVolume)
{
    const std::string path = (folder / "torus.stl").string();
    const TRun run = RunCli({ "mesh", "--example", "torus", "--json", "-o", path });
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TRun admesh = RunProgram("admesh", { path });
    ASSERT_EQ(admesh.Status, 0) << admesh.Err;
    const std::string& report = admesh.Out;
    EXPECT_EQ(ReportedNumber(report, "Number of facets"), JsonNumber(run.Out, "meshTriangles")) << report;
    // Closed and consistently wound, with facet normals that agree with the winding.
    EXPECT_EQ(ReportedNumber(report, "Facets with 1 disconnected edge"), 0) << report;
    EXPECT_EQ(ReportedNumber(report, "Total disconnected facets"), 0) << report;
    EXPECT_EQ(ReportedNumber(report, "Backwards edges"), 0) << report;
    EXPECT_EQ(ReportedNumber(report, "Normals fixed"), 0) << report;
    EXPECT_EQ(ReportedNumber(report, "Number of parts"), 1) << report;
    // The torus of radii 0.8 and 0.4 holds 2π²·0.8·0.16; admesh sums in floats.
    const double volume = JsonNumber(run.Out, "volume");
    EXPECT_NEAR(ReportedNumber(report, "Volume"), volume, 1e-4 * volume);
    EXPECT_NEAR(volume, 2 * std::numbers::pi * std::numbers::pi * 0.8 * 0.16, 0.01 * volume);
}

// Builds that come out inside out, by the formula's sign or by a reversed box, are written facing
// outward: admesh reverses nothing and finds a positive volume, every OBJ normal points away from
// the centre, and the summary says what was turned.
TEST_F(CliTest, InsideOutBuildsAreWrittenFacingOutward)
{
    const std::vector<std::string> rows[] = {
        { "--x", "1", "-1" },
        { "--formula", "1-x^2-y^2-z^2" },
        { "--formula", "1-x^2-y^2-z^2", "--z", "1", "-1" }, // winding outward, normals inward
    };
    for (const auto& options : rows) {
        SCOPED_TRACE(::testing::PrintToString(options));
        const std::string stl = (folder / "s.stl").string(), obj = (folder / "s.obj").string();
        for (const std::string& path : { stl, obj }) {
            std::vector<std::string> arguments { "mesh", "--json", "-o", path };
            arguments.insert(arguments.end(), options.begin(), options.end());
            const TRun run = RunCli(arguments);
            ASSERT_EQ(run.Status, 0) << run.Err;
            EXPECT_EQ(JsonNumber(run.Out, "turnedParts"), 1);
            EXPECT_NEAR(JsonNumber(run.Out, "volume"), 4 * std::numbers::pi / 3, 0.01);
        }
        const TRun admesh = RunProgram("admesh", { stl });
        ASSERT_EQ(admesh.Status, 0) << admesh.Err;
        EXPECT_EQ(ReportedNumber(admesh.Out, "Facets reversed"), 0) << admesh.Out;
        EXPECT_EQ(ReportedNumber(admesh.Out, "Backwards edges"), 0) << admesh.Out;
        EXPECT_NEAR(ReportedNumber(admesh.Out, "Volume"), 4 * std::numbers::pi / 3, 0.01) << admesh.Out;

        std::istringstream text(ReadFile(obj));
        std::vector<std::array<double, 3>> positions;
        std::size_t inward = 0, normals = 0;
        for (std::string line; std::getline(text, line);) {
            std::istringstream words(line);
            std::string keyword;
            std::array<double, 3> p {};
            words >> keyword >> p[0] >> p[1] >> p[2];
            if (keyword == "v")
                positions.push_back(p);
            else if (keyword == "vn")
                inward += p[0] * positions[normals][0] + p[1] * positions[normals][1] + p[2] * positions[normals][2] <= 0,
                    ++normals;
        }
        EXPECT_GT(normals, 1000u);
        EXPECT_EQ(inward, 0u);
    }
    // The raw file keeps the build as it is, and the summary says so.
    const TRun raw = RunCli({ "mesh", "--x", "1", "-1", "-o", (folder / "s.raw").string() });
    ASSERT_EQ(raw.Status, 0) << raw.Err;
    EXPECT_NE(raw.Out.find("the raw file keeps the build's orientation"), std::string::npos) << raw.Out;
}

// A mesh that the box cuts open encloses nothing: parts and boundary edges, and no volume.
TEST_F(CliTest, OnlyAClosedMeshHasAVolume)
{
    const TRun gyroid = RunCli({ "mesh", "--example", "gyroid", "--json" });
    ASSERT_EQ(gyroid.Status, 0) << gyroid.Err;
    EXPECT_EQ(JsonNumber(gyroid.Out, "parts"), 3);
    EXPECT_EQ(JsonNumber(gyroid.Out, "closedParts"), 0);
    EXPECT_GT(JsonNumber(gyroid.Out, "boundaryEdges"), 100);
    EXPECT_NE(gyroid.Out.find("\"volume\":null"), std::string::npos) << gyroid.Out;
    const TRun text = RunCli({ "mesh", "--example", "gyroid" });
    EXPECT_NE(text.Out.find("enclosed volume    none: the mesh is open"), std::string::npos) << text.Out;

    const TRun spheres = RunCli({ "mesh", "--json", "--x", "-3", "3", "--density", "90", "30", "30", "--formula",
        "min((x-1.5)^2+y^2+z^2,(x+1.5)^2+y^2+z^2)-1" });
    ASSERT_EQ(spheres.Status, 0) << spheres.Err;
    EXPECT_EQ(JsonNumber(spheres.Out, "parts"), 2);
    EXPECT_EQ(JsonNumber(spheres.Out, "closedParts"), 2);
    EXPECT_EQ(JsonNumber(spheres.Out, "boundaryEdges"), 0);
    EXPECT_NEAR(JsonNumber(spheres.Out, "volume"), 8 * std::numbers::pi / 3, 0.05);
}

TEST_F(CliTest, RawFileIsTheTriangleListByteForByte)
{
    const std::string path = (folder / "sphere.raw").string();
    const TRun run = RunCli({ "mesh", "--json", "-o", path });
    ASSERT_EQ(run.Status, 0) << run.Err;

    // The window's start-up values, built here.
    TSurfaceModel model;
    model.BuildSurface({ "-1", "1", "-1", "1", "-1", "1", "50", "50", "50", "x^2+y^2+z^2-1" });
    ASSERT_GT(model.Triangles.size(), 0u);
    const std::string raw = ReadFile(path);
    ASSERT_EQ(raw.size(), model.Triangles.size() * 18 * sizeof(double));
    EXPECT_EQ(std::memcmp(raw.data(), model.Triangles.data(), raw.size()), 0);
    EXPECT_EQ(JsonNumber(run.Out, "triangles"), static_cast<double>(model.Triangles.size()));
    // Degenerate triangles are in the raw list but not in the welded mesh.
    EXPECT_GT(JsonNumber(run.Out, "degenerateDropped"), 0);
}

TEST_F(CliTest, ObjHasUnitNormalsForEveryVertexAndValidFaces)
{
    const std::string path = (folder / "cayley.obj").string();
    const TRun run = RunCli({ "mesh", "--example", "cayley-cubic", "--json", "-o", path });
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream obj(ReadFile(path));
    std::string line;
    std::size_t vertices = 0, normals = 0, faces = 0, notUnit = 0, badFaces = 0;
    while (std::getline(obj, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "v") {
            ++vertices;
        } else if (keyword == "vn") {
            double x, y, z;
            words >> x >> y >> z;
            ++normals;
            if (std::abs(std::sqrt(x * x + y * y + z * z) - 1) > 1e-12)
                ++notUnit;
        } else if (keyword == "f") {
            ++faces;
            std::string corner;
            while (words >> corner) {
                const std::size_t slashes = corner.find("//");
                const long v = std::stol(corner.substr(0, slashes));
                const long n = std::stol(corner.substr(slashes + 2));
                if (v != n || v < 1 || static_cast<std::size_t>(v) > vertices)
                    ++badFaces;
            }
        }
    }
    EXPECT_EQ(vertices, normals);
    EXPECT_EQ(static_cast<double>(vertices), JsonNumber(run.Out, "distinctVertices"));
    EXPECT_EQ(static_cast<double>(faces), JsonNumber(run.Out, "meshTriangles"));
    // The cubic's four conical points have a zero gradient: their normals come from their faces.
    EXPECT_EQ(notUnit, 0u);
    EXPECT_EQ(badFaces, 0u);
}

TEST_F(CliTest, ParametersAndExplicitOptionsShapeTheSurface)
{
    const double pi = std::numbers::pi;
    struct Row {
        std::vector<std::string> options;
        double area; // of the exact surface
    };
    const Row rows[] = {
        { {}, 4 * pi },
        // a sphere of radius 1/2 through a parameter
        { { "--formula", "x^2+y^2+z^2-a", "--param", "a=0.25" }, pi },
        { { "--formula", "x^2+y^2+z^2-a*b", "--param", "a=0.5", "--param", "b=0.5" }, pi },
        // an option given with --example wins over the example's
        { { "--example", "torus", "--formula", "x^2+y^2+z^2-0.25" }, pi },
        // a density of 0: no cells that way, no surface, no message
        { { "--density", "0", "50", "50" }, 0 },
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments { "mesh", "--json" };
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const TRun run = RunCli(arguments);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_NEAR(JsonNumber(run.Out, "area"), row.area, 0.01 * row.area);
    }
}

// --- eval ---

struct TEvalRow {
    const char* formula;
    std::vector<std::string> params;
    long double x, y, z;
    std::function<long double(long double, long double, long double)> F; // as the engine groups it
};

TEST_F(CliTest, EvalHexGivesTheBitsOfArithmeticTypedHere)
{
    const TEvalRow rows[] = {
        { "x^2+y^2+z^2-1", {}, 1, 0, 0, [](long double x, long double y, long double z) { return x * x + y * y + z * z - 1; } },
        { "x^2+y^2+z^2-1", {}, 0.25, -0.75, 1.5,
            [](long double x, long double y, long double z) { return x * x + y * y + z * z - 1; } },
        { "x*y-z/3", {}, -1.125, 0.5, 0.0625, [](long double x, long double y, long double z) { return x * y - z / 3; } },
        { "sqrt(x^2+y^2)-0.5", {}, 0.25, -0.75, 1.5,
            [](long double x, long double y, long double) { return std::sqrt(x * x + y * y) - 0.5L; } },
        { "a*x^3+b", { "a=2.5", "b=-1" }, -1.125, 0.5, 0.0625,
            [](long double x, long double, long double) { return 2.5L * (x * x * x) + -1.0L; } },
        { "(x-0.1)^2*(y+z)", {}, 0.25, -0.75, 1.5,
            [](long double x, long double y, long double z) { return (x - 0.1L) * (x - 0.1L) * (y + z); } },
        // division by zero gives 0 at x = 1, and a huge slope beside it
        { "1/(x-1)", {}, 1, 0, 0,
            [](long double x, long double, long double) { return x - 1 == 0 ? 0.0L : 1 / (x - 1); } },
    };
    const double h = 1e-5;
    for (const TEvalRow& row : rows) {
        std::vector<std::string> arguments { "eval", "--formula", row.formula };
        for (const std::string& p : row.params) {
            arguments.push_back("--param");
            arguments.push_back(p);
        }
        std::ostringstream point;
        point.precision(20);
        for (long double c : { row.x, row.y, row.z }) {
            point.str("");
            point << static_cast<double>(c);
            arguments.push_back(point.str());
        }
        arguments.push_back("--hex");
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const TRun run = RunCli(arguments);
        ASSERT_EQ(run.Status, 0) << run.Err;

        const long double x = row.x, y = row.y, z = row.z;
        const long double f = row.F(x, y, z);
        const double dx = static_cast<double>((row.F(x + h, y, z) - f) / h);
        const double dy = static_cast<double>((row.F(x, y + h, z) - f) / h);
        const double dz = static_cast<double>((row.F(x, y, z + h) - f) / h);
        EXPECT_EQ(run.Out, "F      " + ExtendedHex(f) + "\ndF/dx  " + DoubleHex(dx) + "\ndF/dy  " + DoubleHex(dy)
                + "\ndF/dz  " + DoubleHex(dz) + "\n");
    }
}

TEST_F(CliTest, EvalDecimalShowsEnoughDigitsToGiveTheValueBack)
{
    const TRun run = RunCli({ "eval", "--formula", "x/3", "1", "0", "0" });
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream lines(run.Out);
    std::string label, value;
    lines >> label >> value;
    EXPECT_EQ(label, "F");
    EXPECT_EQ(std::strtold(value.c_str(), nullptr), 1.0L / 3);
    lines >> label >> value;
    EXPECT_EQ(label, "dF/dx");
    EXPECT_EQ(std::strtod(value.c_str(), nullptr), static_cast<double>(((1 + 1e-5L) / 3 - 1.0L / 3) / 1e-5));
}

// --- failures ---

TEST_F(CliTest, BadInputGivesTheWindowsMessageStatusOneAndLeavesTheOutputAlone)
{
    struct Row {
        std::vector<std::string> options;
        std::string message;
    };
    const Row rows[] = {
        { { "--x", "abc", "1" }, "'abc' is not a valid floating point value" },
        { { "--x", "-1", "1,5" }, "'1,5' is not a valid floating point value" },
        { { "--y", "-1", "" }, "'' is not a valid floating point value" },
        { { "--z", "low", "1" }, "'low' is not a valid floating point value" },
        { { "--formula", "x^" }, "Error in Expression" },
        { { "--formula", "sin x" }, "Error in Expression" },
        { { "--density", "1.5", "50", "50" }, "'1.5' is not a valid integer value" },
        { { "--density", "50", "50", "many" }, "'many' is not a valid integer value" },
        { { "--density", "-5", "50", "50" }, "Range check error" },
        { { "--density", "100000", "100000", "100000" }, "Out of memory" },
        { { "--param", "c=zz" }, "'zz' is not a valid floating point value" },
        // the first failing step wins: bounds, then the formula, then the densities
        { { "--x", "abc", "1", "--formula", "x^" }, "'abc' is not a valid floating point value" },
        { { "--formula", "x^", "--density", "1.5", "50", "50" }, "Error in Expression" },
    };
    for (const char* file : { "out.stl", "out.obj", "out.png" }) {
        const bool png = std::strstr(file, ".png") != nullptr;
        for (const Row& row : rows) {
            std::vector<std::string> arguments { png ? "png" : "mesh", "-o", (folder / file).string() };
            arguments.insert(arguments.end(), row.options.begin(), row.options.end());
            SCOPED_TRACE(::testing::PrintToString(arguments));
            WriteFile(folder / file, "what was there before");
            const TRun run = RunCli(arguments);
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err, row.message + "\n");
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(ReadFile(folder / file), "what was there before");
            EXPECT_EQ(folder.Files(), std::vector<std::string> { file });
        }
        std::filesystem::remove(folder / file);
    }
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsAnInputError)
{
    const std::string path = (folder / "missing" / "sphere.stl").string();
    const TRun run = RunCli({ "mesh", "--density", "5", "5", "5", "-o", path });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Cannot write '" + path + "': No such file or directory\n");
}

// Every write is checked: a full device is an input error with the system's own reason, and a file
// that could not be written whole is not left behind.
TEST_F(CliTest, WriteErrorsAreReportedWithTheSystemsReason)
{
    const std::vector<std::string> toStandardOutput[] = {
        { "mesh", "--density", "5", "5", "5" },
        { "mesh", "--density", "5", "5", "5", "--json" },
        { "gallery" },
        { "eval", "1", "2", "3" },
        { "--help" },
        { "mesh", "--help" },
    };
    for (const auto& arguments : toStandardOutput) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const TRun run = RunCli(arguments, { .StandardOutput = "/dev/full" });
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "Cannot write to standard output: No space left on device\n");
    }
    for (const char* name : { "full.stl", "full.png" }) {
        SCOPED_TRACE(name);
        std::filesystem::create_symlink("/dev/full", folder / name);
        const TRun run = RunCli({ std::strstr(name, ".png") ? "png" : "mesh", "--density", "5", "5", "5", "-o",
            (folder / name).string() });
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "Cannot write '" + (folder / name).string() + "': No space left on device\n");
        EXPECT_EQ(run.Out, "");
    }
}

// The output is checked before the build, any name the folder takes can be written, and a file
// replaced keeps its permissions and stays where its link points.
TEST_F(CliTest, TheOutputPathIsCheckedFirstAndReplacedAsItWas)
{
    std::filesystem::create_directory(folder / "taken.stl");
    // A bad formula would be told at once too; the folder is told first, before any build.
    TRun run = RunCli({ "mesh", "--formula", "x^", "-o", (folder / "taken.stl").string() });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Cannot write '" + (folder / "taken.stl").string() + "': Is a directory\n");
    std::filesystem::remove(folder / "taken.stl");

    const std::string longest = std::string(251, 'n') + ".stl"; // 255 bytes, the most a name may have
    run = RunCli({ "mesh", "--density", "5", "5", "5", "-o", (folder / longest).string() });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(folder.Files(), std::vector<std::string> { longest });
    std::filesystem::remove(folder / longest);

    WriteFile(folder / "private.stl", "old");
    std::filesystem::permissions(folder / "private.stl", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink("private.stl", folder / "link.stl");
    run = RunCli({ "mesh", "--density", "5", "5", "5", "-o", (folder / "link.stl").string() });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.stl"));
    EXPECT_GT(ReadFile(folder / "private.stl").size(), 1000u);
    EXPECT_EQ(std::filesystem::status(folder / "private.stl").permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(folder.Files(), (std::vector<std::string> { "link.stl", "private.stl" }));

    for (const char* name : { "loop-a.stl", "loop-b.stl" })
        std::filesystem::create_symlink(std::strcmp(name, "loop-a.stl") == 0 ? "loop-b.stl" : "loop-a.stl", folder / name);
    run = RunCli({ "mesh", "-o", (folder / "loop-a.stl").string() });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Cannot write '" + (folder / "loop-a.stl").string() + "': Too many levels of symbolic links\n");
}

// What the window reads the same way but builds something else than the text says is told.
TEST_F(CliTest, TextsThatBuildSomethingElseAreWarnedAbout)
{
    const std::string padded = "x" + std::string(260, ' ') + "+(";
    TRun run = RunCli({ "mesh", "--density", "4", "4", "4", "--formula", padded });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "superficies-cli: warning: the formula has 263 characters; only the first 255 are read\n");
    run = RunCli({ "eval", "--formula", padded, "1", "2", "3" });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("only the first 255 are read"), std::string::npos);

    run = RunCli({ "mesh", "--json", "--x", "-1e39", "1" });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(JsonNumber(run.Out, "triangles"), 0);
    EXPECT_EQ(run.Err, "superficies-cli: warning: the bound '-1e39' is beyond the single-precision range of the box, "
                       "which is then empty\n");
    EXPECT_EQ(RunCli({ "mesh", "--json" }).Err, "");
}

TEST_F(CliTest, InterruptedBuildLeavesNoFileBehind)
{
    const std::string path = (folder / "big.stl").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(SUPERFICIES_CLI, SUPERFICIES_CLI, "mesh", "--density", "400", "400", "400", "-o", path.c_str(),
            static_cast<char*>(nullptr));
        _exit(127);
    }
    // The temporary file appears as the build starts; interrupt the build a little later.
    for (int i = 0; i < 1000 && folder.Files().empty(); ++i)
        usleep(10000);
    EXPECT_EQ(folder.Files().size(), 1u);
    usleep(200000);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(folder.Files().empty());
}

// A signal that the program was started with ignored (nohup, trap '' in a script) stays ignored
// while it builds and writes, however often it comes: the file is the one an undisturbed run writes.
TEST_F(CliTest, SignalsIgnoredAtStartStayIgnored)
{
    const std::vector<std::string> mesh { "mesh", "--density", "100", "100", "100", "-o" };
    const auto withPath = [&](const std::string& name) {
        std::vector<std::string> arguments = mesh;
        arguments.push_back((folder / name).string());
        return arguments;
    };
    const TRun undisturbed = RunCli(withPath("undisturbed.stl"));
    ASSERT_EQ(undisturbed.Status, 0) << undisturbed.Err;
    const std::string expected = ReadFile(folder / "undisturbed.stl");
    std::filesystem::remove(folder / "undisturbed.stl");

    for (const int signal : { SIGHUP, SIGINT, SIGTERM }) {
        SCOPED_TRACE(strsignal(signal));
        int sent = 0;
        const TRun run = RunCli(withPath("kept.stl"),
            { .IgnoredSignals = { signal }, .Meanwhile = [&](pid_t pid) { sent += kill(pid, signal) == 0; } });
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_GT(sent, 0);
        EXPECT_EQ(folder.Files(), std::vector<std::string> { "kept.stl" });
        EXPECT_TRUE(ReadFile(folder / "kept.stl") == expected);
        std::filesystem::remove(folder / "kept.stl");
    }
}

// Under a file-size limit (ulimit -f, which batch schedulers set) a write beyond it fails with the
// system's reason, an input error: the target keeps what it held and no temporary file is left.
TEST_F(CliTest, AFileSizeLimitIsAWriteErrorThatKeepsTheTarget)
{
    const std::string raw = (folder / "sphere.raw").string();
    const TRun made = RunCli({ "mesh", "--density", "30", "30", "30", "-o", raw });
    ASSERT_EQ(made.Status, 0) << made.Err;
    const std::vector<std::string> commands[] = {
        { "mesh", "--density", "30", "30", "30", "-o" },
        { "convert", raw, "-o" },
        { "png", "--density", "30", "30", "30", "-o" },
    };
    constexpr rlim_t Limit = 4096;
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        const std::string name = command[0] == "png" ? "target.png" : "target.stl";
        const std::string target = (folder / name).string();
        WriteFile(target, "old");
        std::vector<std::string> arguments = command;
        arguments.push_back(target);
        // Without the limit the file is larger than it.
        const TRun free = RunCli(arguments);
        ASSERT_EQ(free.Status, 0) << free.Err;
        ASSERT_GT(ReadFile(target).size(), Limit);
        WriteFile(target, "old");

        const TRun run = RunCli(arguments, { .Limits = { { RLIMIT_FSIZE, Limit } } });
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "Cannot write '" + target + "': File too large\n");
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(folder.Files(), (std::vector<std::string> { "sphere.raw", name }));
        std::filesystem::remove(target);
    }
}

// A build thread that cannot be started says so, with the system's reason. Every thread's stack is
// as large as the stack limit, so a limit beyond the address space leaves no room for one.
TEST_F(CliTest, AThreadThatCannotStartIsToldAsSuch)
{
    const TRun run = RunCli({ "mesh", "--threads", "2", "--density", "10", "10", "10" },
        { .Limits = { { RLIMIT_STACK, rlim_t(256) << 40 } } });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Cannot start a build thread: " + std::string(std::strerror(EAGAIN)) + "\n");
    EXPECT_EQ(run.Out, "");
}

TEST_F(CliTest, PngViewValuesAreCheckedAsInput)
{
    const std::string path = (folder / "view.png").string();
    struct Row {
        std::vector<std::string> options;
        std::string message;
    };
    const Row rows[] = {
        { { "--size", "0", "100" }, "The picture size must be 1 to 16384 pixels each way" },
        { { "--size", "100", "99999" }, "The picture size must be 1 to 16384 pixels each way" },
        { { "--size", "wide", "100" }, "'wide' is not a valid integer value" },
        { { "--angle-x", "north" }, "'north' is not a valid floating point value" },
        { { "--distance", "far" }, "'far' is not a valid floating point value" },
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments { "png", "-o", path };
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const TRun run = RunCli(arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, row.message + "\n");
        EXPECT_TRUE(folder.Files().empty());
    }
}

TEST_F(CliTest, UsageErrorsGiveStatusTwoAndWriteNothing)
{
    const std::string out = (folder / "out.stl").string();
    const std::vector<std::vector<std::string>> rows = {
        {},
        { "draw" },
        { "mesh", "--bogus", "-o", out },
        { "mesh", "-o", out, "--x", "1" },
        { "mesh", "-o", out, "--density", "5", "5" },
        { "mesh", "-o", (folder / "out.txt").string() },
        { "mesh", "-o", (folder / "out").string() },
        { "mesh", "-o", out, "--param", "g=1" },
        { "mesh", "-o", out, "--param", "a" },
        { "mesh", "-o", out, "--example", "teapot" },
        { "mesh", "-o", out, "stray" },
        { "eval", "1", "2" },
        { "eval", "1", "2", "3", "4" },
        { "eval", "--x", "-1", "1", "1", "2", "3" },
        { "png", "--size", "10", "10" },
        { "gallery", "extra" },
        { "gallery", "torus", "sphere" },
        { "save", "--formula", "x" },
        { "save", "-o", (folder / "lesson.json").string() },
        { "mesh", "--example", "torus", "--file", (folder / "t.superficie").string() },
        { "png", "-o", (folder / "p.png").string(), "--planes", "3" },
        { "png", "-o", (folder / "picture.jpg").string() },
    };
    for (const auto& arguments : rows) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const TRun run = RunCli(arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err, "");
        EXPECT_TRUE(folder.Files().empty());
    }
}

TEST_F(CliTest, EveryCommandHasHelp)
{
    for (const char* command : { "mesh", "eval", "png", "gallery", "save" }) {
        SCOPED_TRACE(command);
        const TRun run = RunCli({ command, "--help" });
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.rfind(std::string("usage: superficies-cli ") + command, 0), 0u) << run.Out;
        EXPECT_EQ(run.Err, "");
    }
    EXPECT_EQ(RunCli({ "--help" }).Status, 0);
}

// --- gallery ---

TEST_F(CliTest, GalleryListsEverySurfaceByCategoryAndWritesItsFile)
{
    const TRun list = RunCli({ "gallery" });
    ASSERT_EQ(list.Status, 0) << list.Err;
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        const std::size_t category = list.Out.find(entry.Category + "\n");
        const std::size_t line = list.Out.find("  " + entry.Name + " ");
        ASSERT_NE(line, std::string::npos);
        EXPECT_LT(category, line) << "listed under its category";
        EXPECT_NE(list.Out.find(entry.Document.Title + "\n", line), std::string::npos);
        // With its name, the gallery writes its file, as it stands in gallery/.
        const TRun file = RunCli({ "gallery", entry.Name });
        ASSERT_EQ(file.Status, 0) << file.Err;
        EXPECT_EQ(file.Out, ReadFile(std::string(SUPERFICIES_GALLERY_DIR) + "/" + entry.Name + ".superficie"));
    }
}

// Every gallery file drawn by the companion in its own view shows its surface, lit blue in front or
// green behind, over a good part of the picture.
TEST_F(CliTest, EveryGalleryFileShowsItsSurfaceInItsOwnView)
{
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        const std::string picture = (folder / (entry.Name + ".png")).string();
        const TRun run = RunCli({ "png", "--file", std::string(SUPERFICIES_GALLERY_DIR) + "/" + entry.Name + ".superficie",
            "-o", picture });
        ASSERT_EQ(run.Status, 0) << run.Err;
        const QImage image(QString::fromStdString(picture));
        ASSERT_FALSE(image.isNull());
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                lit += qRed(p) < 40 && (qBlue(p) > 60 || qGreen(p) > 60);
            }
        EXPECT_GT(lit, image.width() * image.height() / 10) << "the surface covers little of the picture";
        std::filesystem::remove(picture);
    }
}

// A file saved from options builds, read back with --file, the very triangles of the options alone,
// on a desktop of either separator; options given next to a file replace its values.
TEST_F(CliTest, SavedFilesBuildWhatTheirOptionsBuildAndOptionsOverrideThem)
{
    const std::string locales = (folder / "locales").string();
    std::filesystem::create_directory(locales);
    const TRun made = RunProgram("localedef", { "-i", "es_ES", "-f", "UTF-8", locales + "/es_ES.UTF-8" });
    ASSERT_EQ(made.Status, 0) << made.Err;
    const std::vector<std::string> spanish { "LOCPATH=" + locales, "LC_ALL=es_ES.UTF-8" };
    const auto raw = [&](const std::vector<std::string>& environment, std::vector<std::string> arguments) {
        const std::string path = (folder / "out.raw").string();
        arguments.insert(arguments.end(), { "-o", path });
        const TRun run = RunCli(arguments, { .Environment = environment });
        EXPECT_EQ(run.Status, 0) << run.Err;
        const std::string bytes = ReadFile(path);
        std::filesystem::remove(path);
        return bytes;
    };
    const struct {
        std::vector<std::string> environment;
        std::vector<std::string> options;
    } rows[] = {
        { {}, { "--formula", "max(x^2+y^2+z^2-a,(x-0.5)^2+y^2-0.25)", "--param", "a=0.8", "--x", "-1.2", "1.1",
                  "--density", "30", "31", "32" } },
        { spanish, { "--formula", "max(x^2+y^2+z^2-a,(x-0,5)^2+y^2-0,25)", "--param", "a=0,8", "--x", "-1,2", "1,1",
                       "--density", "30", "31", "32" } },
        { spanish, { "--formula", "max(1,5,x^2+y^2)-z^2-b", "--param", "b=0,5", "--z", "-2", "2" } },
        { {}, { "--example", "blobby", "--param", "a=0.3" } },
    };
    const std::string file = (folder / "lesson.superficie").string();
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.options));
        std::vector<std::string> save { "save", "-o", file, "--title", "Lección" };
        save.insert(save.end(), row.options.begin(), row.options.end());
        const TRun saved = RunCli(save, { .Environment = row.environment });
        ASSERT_EQ(saved.Status, 0) << saved.Err;
        std::vector<std::string> mesh { "mesh" };
        mesh.insert(mesh.end(), row.options.begin(), row.options.end());
        const std::string alone = raw(row.environment, mesh);
        EXPECT_GT(alone.size(), 1000u * 144);
        EXPECT_TRUE(raw(row.environment, { "mesh", "--file", file }) == alone);
        // The other desktop reads the same file to the same surface.
        EXPECT_TRUE(raw(row.environment.empty() ? spanish : std::vector<std::string> {}, { "mesh", "--file", file }) == alone);
    }

    // Options over a file: the formula, a bound, a parameter.
    const std::string overridden = raw({}, { "mesh", "--file", file, "--formula", "x^2+y^2+z^2-a*b", "--x", "-1", "1",
        "--param", "b=0.5" });
    EXPECT_TRUE(overridden == raw({}, { "mesh", "--example", "blobby", "--param", "a=0.3", "--formula",
        "x^2+y^2+z^2-a*b", "--x", "-1", "1", "--param", "b=0.5" }));
    const TRun eval = RunCli({ "eval", "--file", file, "0", "0", "0" });
    const TRun direct = RunCli({ "eval", "--example", "blobby", "--param", "a=0.3", "0", "0", "0" });
    ASSERT_EQ(eval.Status, 0) << eval.Err;
    EXPECT_EQ(eval.Out, direct.Out);
}

// A picture of a file is drawn in the file's view with its switches; options replace them.
TEST_F(CliTest, PicturesOfAFileTakeItsViewAndSwitches)
{
    const std::string file = (folder / "view.superficie").string();
    ASSERT_EQ(RunCli({ "save", "-o", file, "--example", "torus", "--angle-x", "-60", "--angle-y", "10", "--distance",
                  "5.5", "--planes", "2.5", "40", "--box", "--wire" }).Status, 0);
    const auto picture = [&](std::vector<std::string> arguments) {
        const std::string path = (folder / "p.png").string();
        arguments.insert(arguments.begin(), "png");
        arguments.insert(arguments.end(), { "-o", path, "--size", "200", "160" });
        const TRun run = RunCli(arguments);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return ReadFile(path);
    };
    const std::string fromFile = picture({ "--file", file });
    EXPECT_TRUE(fromFile == picture({ "--example", "torus", "--angle-x", "-60", "--angle-y", "10", "--distance", "5.5",
                               "--planes", "2.5", "40", "--box", "--wire" }));
    EXPECT_FALSE(fromFile == picture({ "--example", "torus" }));
    EXPECT_TRUE(picture({ "--file", file, "--angle-y", "-20", "--no-light" })
        == picture({ "--example", "torus", "--angle-x", "-60", "--angle-y", "-20", "--distance", "5.5", "--planes",
            "2.5", "40", "--box", "--wire", "--no-light" }));
}

// Saving over a file keeps what the options do not change, fields of other programs too; a damaged
// file is bad input, told as the document library tells it.
TEST_F(CliTest, SavingKeepsTheFilesOwnFieldsAndDamagedFilesAreBadInput)
{
    const std::string in = (folder / "in.superficie").string(), out = (folder / "out.superficie").string();
    WriteFile(in, "{\n  \"teacher\": \"Ana\",\n  \"format\": \"superficies\",\n  \"version\": 1,\n"
                  "  \"formula\": \"x^2+y^2-z^2-0.3\",\n  \"view\": {\"angleX\": -65, \"zoomHint\": 2}\n}\n");
    TRun run = RunCli({ "save", "--file", in, "-o", out, "--title", "Hiperboloide", "--distance", "6" });
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string written = ReadFile(out);
    EXPECT_EQ(written.find("\"teacher\": \"Ana\""), 4u) << written;
    EXPECT_NE(written.find("\"title\": \"Hiperboloide\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"formula\": \"x^2+y^2-z^2-0.3\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"view\": {\"angleX\": -65, \"zoomHint\": 2, \"angleY\": 0, \"distance\": 6,"), std::string::npos)
        << written;

    // A formula that does not compile is kept as typed, and said.
    run = RunCli({ "save", "-o", out, "--formula", "x^" });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "superficies-cli: warning: formula 'x^' is not valid as typed; the file keeps it as it is\n");
    EXPECT_NE(ReadFile(out).find("\"texts\": [\"formula\"]"), std::string::npos);

    WriteFile(in, "{\n  \"format\": \"superficies\",\n  \"version\": 1,\n  \"formula\": 2\n}\n");
    for (const char* command : { "mesh", "png", "eval", "save" }) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments { command, "--file", in };
        if (std::strcmp(command, "eval") == 0)
            arguments.insert(arguments.end(), { "0", "0", "0" });
        else
            arguments.insert(arguments.end(), { "-o", (folder / (std::strcmp(command, "save") == 0 ? "x.superficie"
                : std::strcmp(command, "png") == 0 ? "x.png" : "x.stl")).string() });
        run = RunCli(arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "'" + in + "', línea 4: se esperaba un texto en \"formula\"\n");
    }
    run = RunCli({ "save", "-o", out, "--param", "a=lots" });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "'lots' is not a valid floating point value\n");
}

// On a decimal-comma desktop the examples build as they do elsewhere.
TEST_F(CliTest, ExamplesWorkOnADecimalCommaDesktop)
{
    // A fresh machine has no Spanish locale: one is made here and named by LOCPATH.
    const std::string locales = (folder / "locales").string();
    std::filesystem::create_directory(locales);
    const TRun made = RunProgram("localedef", { "-i", "es_ES", "-f", "UTF-8", locales + "/es_ES.UTF-8" });
    ASSERT_EQ(made.Status, 0) << made.Err;
    const std::vector<std::string> spanish { "LOCPATH=" + locales, "LC_ALL=es_ES.UTF-8" };

    for (const char* name : { "sphere", "torus", "kummer", "dupin-cyclide" }) {
        SCOPED_TRACE(name);
        const TRun comma = RunCli({ "mesh", "--example", name, "--json" }, { .Environment = spanish });
        ASSERT_EQ(comma.Status, 0) << comma.Err;
        const TRun point = RunCli({ "mesh", "--example", name, "--json" }, { .Environment = { "LC_ALL=C" } });
        ASSERT_EQ(point.Status, 0) << point.Err;
        EXPECT_EQ(JsonNumber(comma.Out, "triangles"), JsonNumber(point.Out, "triangles"));
        EXPECT_EQ(JsonNumber(comma.Out, "area"), JsonNumber(point.Out, "area"));
    }
    // Typed by hand, the desktop's separator is the one that reads.
    EXPECT_EQ(RunCli({ "mesh", "--x", "-1,5", "1,5" }, { .Environment = spanish }).Status, 0);
    EXPECT_EQ(RunCli({ "mesh", "--x", "-1.5", "1.5" }, { .Environment = spanish }).Err,
        "'-1.5' is not a valid floating point value\n");
}

} // namespace
