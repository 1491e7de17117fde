// A build shared out in ranges of layers, as a batch scheduler runs it: `mesh --layers` for each
// range, the raw parts joined by `convert`, against the same build made at once; and the command
// lines and inputs that `--threads`, `--layers` and `convert` refuse.
#include "cli/CliTesting.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The JSON summary's number for `key`, as text; empty when missing.
std::string JsonField(const std::string& json, const std::string& key)
{
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + key + "\":(-?[0-9.eE+-]+|null)")))
        return "";
    return match[1];
}

class Shards : public ::testing::Test {
protected:
    TScratchFolder folder;
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Quoted(const std::string& name) const { return '\'' + Path(name) + '\''; }
};

TEST_F(Shards, PartsOfConsecutiveRangesMakeTheWholeBuild)
{
    // The torus of the gallery has 80 layers of cells.
    const TRun whole = RunCli({ "mesh", "--example", "torus", "--json", "-o", Path("whole.raw") });
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const TRun wholeObj = RunCli({ "mesh", "--example", "torus", "--json", "-o", Path("whole.obj") });
    ASSERT_EQ(wholeObj.Status, 0) << wholeObj.Err;

    struct TShard {
        const char* range;
        const char* threads;
    };
    // Shards of unequal sizes, one of a single layer, the last reaching past the grid.
    const TShard shards[] = { { "0:30", "1" }, { "31:31", "2" }, { "32:57", "3" }, { "58:99", "7" } };
    std::string joined;
    std::vector<std::string> convert { "convert" };
    for (const TShard& shard : shards) {
        SCOPED_TRACE(shard.range);
        const std::string part = Path(std::string("part-") + shard.range + ".raw");
        const TRun run = RunCli({ "mesh", "--example", "torus", "--layers", shard.range, "--threads", shard.threads, "-o", part });
        ASSERT_EQ(run.Status, 0) << run.Err;
        joined += ReadFile(part);
        convert.push_back(part);
    }
    EXPECT_TRUE(joined == ReadFile(folder / "whole.raw")) << "the parts joined differ from the whole build";

    convert.insert(convert.end(), { "--json", "-o", Path("joined.obj") });
    const TRun converted = RunCli(convert);
    ASSERT_EQ(converted.Status, 0) << converted.Err;
    EXPECT_TRUE(ReadFile(folder / "joined.obj") == ReadFile(folder / "whole.obj"));
    for (const char* key : { "triangles", "meshTriangles", "distinctVertices", "area", "volume", "parts" }) {
        SCOPED_TRACE(key);
        EXPECT_NE(JsonField(converted.Out, key), "");
        EXPECT_EQ(JsonField(converted.Out, key), JsonField(wholeObj.Out, key));
    }
}

// Threads change nothing in what a build writes.
TEST_F(Shards, AnyNumberOfThreadsWritesTheSameFile)
{
    const TRun one = RunCli({ "mesh", "--example", "torus", "--threads", "1", "-o", Path("one.raw") });
    ASSERT_EQ(one.Status, 0) << one.Err;
    for (const char* threads : { "2", "5" }) {
        SCOPED_TRACE(threads);
        const TRun run = RunCli({ "mesh", "--example", "torus", "--threads", threads, "-o", Path("more.raw") });
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(ReadFile(folder / "more.raw") == ReadFile(folder / "one.raw"));
    }
}

// A build uses no more threads than the cores and the layers it builds: more would gain nothing and
// take memory each, so any count, however large, writes what one thread writes, with no more memory.
TEST_F(Shards, ThreadsBeyondTheCoresOrTheLayersCostNothing)
{
    const std::vector<std::string> builds[] = {
        { "--density", "20000", "2", "2" },
        { "--density", "100000", "2", "2", "--layers", "0:1" },
    };
    for (const auto& build : builds) {
        SCOPED_TRACE(::testing::PrintToString(build));
        std::vector<std::string> one { "mesh", "-o", Path("one.raw"), "--threads", "1" };
        one.insert(one.end(), build.begin(), build.end());
        const TRun single = RunCli(one);
        ASSERT_EQ(single.Status, 0) << single.Err;
        std::vector<std::string> many { "mesh", "-o", Path("many.raw"), "--threads", "2147483647" };
        many.insert(many.end(), build.begin(), build.end());
        const TRun run = RunCli(many);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(ReadFile(folder / "many.raw") == ReadFile(folder / "one.raw"));
    }
}

TEST_F(Shards, CommandLinesThatDoNotParseWriteNothing)
{
    const std::string out = Path("out.stl");
    const std::vector<std::vector<std::string>> rows = {
        { "mesh", "-o", out, "--threads", "0" },
        { "mesh", "-o", out, "--threads", "-2" },
        { "mesh", "-o", out, "--threads", "two" },
        { "mesh", "-o", out, "--threads", "1.5" },
        { "mesh", "-o", out, "--threads" },
        { "png", "-o", Path("out.png"), "--threads", "0" },
        { "eval", "--threads", "2", "1", "2", "3" },
        { "mesh", "-o", out, "--layers", "3" },
        { "mesh", "-o", out, "--layers", "3:" },
        { "mesh", "-o", out, "--layers", ":4" },
        { "mesh", "-o", out, "--layers", "a:b" },
        { "mesh", "-o", out, "--layers", "5:4" },
        { "mesh", "-o", out, "--layers", "-1:3" },
        { "mesh", "-o", out, "--layers", "0:99999999999" },
        { "png", "-o", Path("out.png"), "--layers", "0:3" },
        { "convert", "-o", out },
        { "convert", Path("a.raw") },
        { "convert", Path("a.raw"), "-o", Path("out.txt") },
        { "convert", Path("a.raw"), "-o", out, "--density", "5", "5", "5" },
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

TEST_F(Shards, InputsThatCannotBeBuiltOrReadWriteNothing)
{
    WriteFile(folder / "short.raw", std::string(144 * 3 + 7, '\0'));
    WriteFile(folder / "empty.raw", "");
    struct TRow {
        std::vector<std::string> arguments;
        std::string message;
    };
    const TRow rows[] = {
        { { "mesh", "--example", "torus", "--layers", "80:90", "-o", Path("out.raw") },
          "The grid has 80 layers of cells along x, 0 to 79" },
        // A grid without cells still has its layers along x, or none.
        { { "mesh", "--density", "5", "0", "5", "--layers", "7:9", "-o", Path("out.raw") },
          "The grid has 5 layers of cells along x, 0 to 4" },
        { { "mesh", "--density", "0", "5", "5", "--layers", "0:0", "-o", Path("out.raw") },
          "The grid has no layers of cells along x" },
        { { "mesh", "--formula", "x^2+y^2+z^2-1+rm(0,0.01)", "--layers", "0:9", "-o", Path("out.raw") },
          "Only a formula without rn and rm can be built a range of layers at a time" },
        { { "convert", Path("empty.raw"), Path("short.raw"), "-o", Path("out.stl") },
          Quoted("short.raw") + " is not a raw triangle list: its 439 bytes are not a whole number of 144-byte triangles" },
        { { "convert", Path("empty.raw"), Path("missing.raw"), "-o", Path("out.stl") },
          "Cannot read " + Quoted("missing.raw") + ": No such file or directory" },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        const TRun run = RunCli(row.arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, row.message + "\n");
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(folder.Files(), (std::vector<std::string> { "empty.raw", "short.raw" }));
    }
}

TEST_F(Shards, HelpTellsTheOptions)
{
    const TRun convert = RunCli({ "convert", "--help" });
    EXPECT_EQ(convert.Status, 0);
    EXPECT_EQ(convert.Out.rfind("usage: superficies-cli convert", 0), 0u) << convert.Out;
    for (const char* command : { "mesh", "png" }) {
        SCOPED_TRACE(command);
        const TRun run = RunCli({ command, "--help" });
        EXPECT_NE(run.Out.find("--threads N"), std::string::npos) << run.Out;
        EXPECT_EQ(run.Out.find("--layers") != std::string::npos, std::string(command) == "mesh") << run.Out;
    }
    EXPECT_NE(RunCli({ "--help" }).Out.find("  convert "), std::string::npos);
}

} // namespace
