// Writing a build as a mesh file: what becomes of the list, what the file holds, the figures of the
// report; and raw lists read back joined, with the messages for files that are no raw list.
#include "mesh/MeshExport.h"
#include "runtime/Errors.h"
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class MeshFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetFpuControlWord(ExtendedControlWord); }

    MeshFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mesh-files-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~MeshFiles() override { std::filesystem::remove_all(folder); }

    // The unit sphere built inside out (x runs from 1 to -1): one closed part to turn outward.
    static TTriangles InsideOutSphere()
    {
        TSurfaceModel model;
        model.BuildSurface({ "1", "-1", "-1", "1", "-1", "1", "20", "20", "20", "x^2+y^2+z^2-1" });
        return std::move(model.Triangles);
    }

    std::filesystem::path folder;
};

TEST_F(MeshFiles, TheListIsGivenBackOnlyWhenNoFileReadsItAgain)
{
    struct Case {
        const char* name; // of the file; none to measure only
        TMeshFormat format;
        TListAfterWelding after;
        bool listStays;
    };
    const Case cases[] = {
        { "s.stl", TMeshFormat::Stl, TListAfterWelding::GivenBack, false },
        { "s.obj", TMeshFormat::Obj, TListAfterWelding::GivenBack, false },
        { "s.raw", TMeshFormat::Raw, TListAfterWelding::GivenBack, true },
        { "s.stl", TMeshFormat::Stl, TListAfterWelding::Kept, true },
        { nullptr, TMeshFormat::Raw, TListAfterWelding::GivenBack, false },
    };
    const TTriangles built = InsideOutSphere();
    ASSERT_GT(built.size(), 1000u);
    const std::string builtBytes(reinterpret_cast<const char*>(built.data()), built.size() * sizeof(TTriangle));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "no file") + (c.listStays ? ", list stays" : ", list goes"));
        TTriangles triangles = InsideOutSphere();
        std::optional<TOutputFile> file;
        if (c.name != nullptr)
            file.emplace((folder / c.name).string());
        const TMeshFigures figures = WriteMeshFile(file ? &*file : nullptr, c.format, triangles, c.after);

        EXPECT_EQ(triangles.size(), c.listStays ? built.size() : 0u);
        EXPECT_EQ(figures.TurnedParts, 1u);
        EXPECT_NEAR(figures.Stats.Volume, 4 * std::numbers::pi / 3, 0.05);
        EXPECT_EQ(figures.Stats.Parts, 1u);
        EXPECT_EQ(figures.Stats.BoundaryEdges, 0u);
        EXPECT_EQ(figures.Stats.Triangles + figures.DegenerateDropped + figures.NonFiniteDropped, built.size());
        if (c.name == nullptr) {
            EXPECT_TRUE(std::filesystem::is_empty(folder));
            continue;
        }
        // Committed: the file is in place, under its own name.
        const std::string bytes = ReadFile(folder / c.name);
        if (c.format == TMeshFormat::Raw) {
            EXPECT_TRUE(bytes == builtBytes) << "the raw file is the list as built";
        } else if (c.format == TMeshFormat::Stl) {
            // 80 bytes of header, the count, 50 bytes a face.
            ASSERT_GE(bytes.size(), 84u);
            std::uint32_t faces = 0;
            std::memcpy(&faces, bytes.data() + 80, sizeof faces);
            EXPECT_EQ(faces, figures.Stats.Triangles);
            EXPECT_EQ(bytes.size(), 84 + 50 * static_cast<std::size_t>(faces));
        } else {
            std::size_t faces = 0;
            for (std::size_t at = bytes.find("\nf "); at != std::string::npos; at = bytes.find("\nf ", at + 1))
                ++faces;
            EXPECT_EQ(faces, figures.Stats.Triangles);
        }
        std::filesystem::remove(folder / c.name);
    }
}

TEST_F(MeshFiles, RawFilesAreReadBackJoinedInTheOrderGiven)
{
    const TTriangles sphere = InsideOutSphere();
    TTriangles one;
    *one.Append(1) = sphere[7];
    const auto write = [&](const char* name, const TTriangles& triangles) {
        std::ofstream out(folder / name, std::ios::binary);
        WriteRaw(out, triangles);
        return (folder / name).string();
    };
    const std::string a = write("a.raw", sphere), b = write("b.raw", one), empty = write("empty.raw", TTriangles());

    const TTriangles joined = ReadRaw({ b, empty, a, b });
    ASSERT_EQ(joined.size(), sphere.size() + 2);
    EXPECT_EQ(std::memcmp(&joined[0], &one[0], sizeof(TTriangle)), 0);
    EXPECT_EQ(std::memcmp(&joined[1], sphere.data(), sphere.size() * sizeof(TTriangle)), 0);
    EXPECT_EQ(std::memcmp(&joined[sphere.size() + 1], &one[0], sizeof(TTriangle)), 0);
    EXPECT_TRUE(ReadRaw({ empty }).empty());

    std::ofstream(folder / "short.raw", std::ios::binary) << std::string(144 * 2 + 5, '\0');
    const std::string shortRaw = (folder / "short.raw").string(), missing = (folder / "missing.raw").string();
    struct Case {
        std::vector<std::string> paths;
        std::string message;
    };
    const Case cases[] = {
        { { a, shortRaw }, "'" + shortRaw + "' is not a raw triangle list: its 293 bytes are not a whole number of 144-byte triangles" },
        { { a, missing }, "Cannot read '" + missing + "': No such file or directory" },
        { { folder.string() }, "Cannot read '" + folder.string() + "': Is a directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ReadRaw(c.paths);
            ADD_FAILURE() << "read";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

// A pipe, or a file of /proc, reports a size of 0 whatever it holds: every file is read to its end,
// and what it holds, not what it reports, must be whole triangles.
TEST_F(MeshFiles, RawFilesAreReadToTheirEndWhateverSizeTheyReport)
{
    const TTriangles sphere = InsideOutSphere();
    const std::string whole(reinterpret_cast<const char*>(sphere.data()), sphere.size() * sizeof(TTriangle));
    struct Case {
        std::string content; // what the pipe carries
        std::size_t bytes;   // of a content that is not whole triangles; 0 for a list read
    };
    const Case cases[] = { { whole, 0 }, { whole + std::string(100, '\0'), whole.size() + 100 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.size());
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
        // Written in pieces that split triangles, as a pipe may deliver them. A reader that stops
        // early makes a write fail, not the test stop: the signal is held on this thread.
        std::thread writer([&] {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            for (std::size_t at = 0; at < c.content.size(); at += 1000)
                if (write(ends[1], c.content.data() + at, std::min<std::size_t>(1000, c.content.size() - at)) < 0)
                    break;
            close(ends[1]);
        });
        try {
            const TTriangles read = ReadRaw({ path });
            EXPECT_EQ(c.bytes, 0u);
            EXPECT_EQ(read.size(), sphere.size());
            EXPECT_TRUE(read.size() == sphere.size() && std::memcmp(read.data(), sphere.data(), whole.size()) == 0);
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "'" + path + "' is not a raw triangle list: its " + std::to_string(c.bytes)
                    + " bytes are not a whole number of 144-byte triangles");
        }
        close(ends[0]);
        writer.join();
    }
}

// Files may claim any size: 512 sparse files of 2^55 triangles each claim 2^64 triangles in all,
// which a sum of 64 bits takes for none. The claim is refused before anything is read.
TEST_F(MeshFiles, SizesThatFilesClaimAreSummedWithoutOverflow)
{
    // Such a size needs a file system that takes it, as tmpfs does.
    const std::filesystem::path huge = "/dev/shm/mesh-files-sparse.raw";
    constexpr off_t HugeBytes = (off_t(1) << 55) * off_t(sizeof(TTriangle));
    {
        const int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ftruncate(fd, HugeBytes) != 0) {
            if (fd >= 0)
                close(fd);
            std::filesystem::remove(huge);
            GTEST_SKIP() << "no file system here takes a sparse file of " << HugeBytes << " bytes";
        }
        close(fd);
    }
    EXPECT_THROW(ReadRaw(std::vector<std::string>(512, huge.string())), EOutOfMemory);
    std::filesystem::remove(huge);
}

} // namespace
