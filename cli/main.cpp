// superficies-cli: the viewer's companion for the command line. It builds surfaces with the same
// layers as the window, writes them as mesh files, evaluates formulas exactly and draws pictures
// offscreen with the window's drawing code.
#include "cli/Commands.h"
#include "runtime/Errors.h"
#include "runtime/FdStream.h"
#include "runtime/ProcessSetup.h"

#include <cstring>
#include <iostream>

#include <unistd.h>

namespace {

// Goes to standard output with status 0 when it is asked for, and to standard error with status 2
// when the command is missing or unknown. The commands it lists are typed by hand, so a row added
// to Commands needs its line here.
constexpr const char* Help =
    "usage: superficies-cli COMMAND [options]\n"
    "The companion of the viewer of implicit surfaces: the same formulas, boxes and densities as\n"
    "the window, without a window.\n"
    "\n"
    "  mesh      build a surface, print its measures, write it as OBJ, PLY, STL or raw triangles\n"
    "  eval      F and its partial derivatives at a point, exactly\n"
    "  png       a picture of the surface as the window draws it\n"
    "  save      write a surface file (.superficie), which the commands read with --file\n"
    "  gallery   surfaces that teach, to start from (--example NAME), and their files\n"
    "  convert   join raw triangle lists (parts of a build) and write them as OBJ, PLY or STL\n"
    "\n"
    "superficies-cli COMMAND --help tells more. Exit status: 0 done, 1 bad input, 2 bad command line.\n";

using TCommand = int (*)(TArguments&, std::ostream&);

// Ties the word typed after the program's name to the function that runs it.
struct TCommandRow {
    const char* Name;
    TCommand Run;
};

constexpr TCommandRow Commands[] = {
    { "mesh", MeshCommand },
    { "eval", EvalCommand },
    { "png", PngCommand },
    { "save", SaveCommand },
    { "gallery", GalleryCommand },
    { "convert", ConvertCommand },
};

} // namespace

int main(int argc, char** argv)
{
    SetUpProcess();

    if (argc < 2) {
        std::cerr << Help;
        return 2;
    }
    // Every write to standard output is checked: a script must not take a full disk for success.
    TFdStream out(STDOUT_FILENO);
    // Ends each path that may have written to `out`: a failed write turns whatever status the
    // command gave into 1.
    const auto finish = [&out](int status) {
        if (const int error = out.Finish()) {
            std::cerr << "Cannot write to standard output: " << std::strerror(error) << "\n";
            return 1;
        }
        return status;
    };
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        out << Help;
        return finish(0);
    }
    for (const TCommandRow& command : Commands) {
        if (name != command.Name)
            continue;
        // The command sees only what follows its own name. argc is at least 2 here, so the range
        // is valid, and empty when nothing follows.
        TArguments arguments(std::vector<std::string>(argv + 2, argv + argc));
        try {
            // The command runs to its end before finish is entered, so the check covers all its
            // output.
            return finish(command.Run(arguments, out));
        } catch (const EUsage& error) {
            std::cerr << "superficies-cli " << name << ": " << error.what() << "\n"
                      << "Try 'superficies-cli " << name << " --help'.\n";
            return finish(2);
        } catch (const std::exception& error) {
            // Finishes the output first, so that what the command had already written comes before
            // the message about its failure.
            const int status = finish(1);
            std::cerr << ErrorMessage(error) << "\n";
            return status;
        }
    }
    // Nothing has been written to `out` on this path, so there is nothing to finish.
    std::cerr << "superficies-cli: unknown command '" << name << "'\n\n" << Help;
    return 2;
}
