// superficies-cli: the viewer's companion for the command line. It builds surfaces with the same
// layers as the window, writes them as mesh files, evaluates formulas exactly and draws pictures
// offscreen with the window's drawing code.
#include "cli/Commands.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/Fpu.h"
#include "runtime/Memory.h"

#include <iostream>

namespace {

constexpr const char* Help =
    "usage: superficies-cli COMMAND [options]\n"
    "The companion of the viewer of implicit surfaces: the same formulas, boxes and densities as\n"
    "the window, without a window.\n"
    "\n"
    "  mesh      build a surface, print its measures, write it as OBJ, PLY, STL or raw triangles\n"
    "  eval      F and its partial derivatives at a point, exactly\n"
    "  png       a picture of the surface as the window draws it\n"
    "  gallery   classic surfaces to start from (--example NAME)\n"
    "  convert   join raw triangle lists (parts of a build) and write them as OBJ, PLY or STL\n"
    "\n"
    "superficies-cli COMMAND --help tells more. Exit status: 0 done, 1 bad input, 2 bad command line.\n";

using TCommand = int (*)(TArguments&, std::ostream&);

struct TCommandRow {
    const char* Name;
    TCommand Run;
};

constexpr TCommandRow Commands[] = {
    { "mesh", MeshCommand },
    { "eval", EvalCommand },
    { "png", PngCommand },
    { "gallery", GalleryCommand },
    { "convert", ConvertCommand },
};

} // namespace

int main(int argc, char** argv)
{
    // As the window's program starts: every floating-point exception masked, extended precision,
    // the user's decimal separator read once, and freed memory kept for the next frame's drawing.
    SetFpuControlWord(ExtendedControlWord);
    DecimalSeparator();
    KeepFreedHeapMemory();

    if (argc < 2) {
        std::cerr << Help;
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << Help;
        return 0;
    }
    for (const TCommandRow& command : Commands) {
        if (name != command.Name)
            continue;
        TArguments arguments(std::vector<std::string>(argv + 2, argv + argc));
        try {
            return command.Run(arguments, std::cout);
        } catch (const EUsage& error) {
            std::cerr << "superficies-cli " << name << ": " << error.what() << "\n"
                      << "Try 'superficies-cli " << name << " --help'.\n";
            return 2;
        } catch (const std::exception& error) {
            std::cout.flush();
            std::cerr << ErrorMessage(error) << "\n";
            return 1;
        }
    }
    std::cerr << "superficies-cli: unknown command '" << name << "'\n\n" << Help;
    return 2;
}
