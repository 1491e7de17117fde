#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/ViewOptions.h"
#include "render/Picture.h"
#include "render/PngWriter.h"
#include "render/StartupView.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/OutputFile.h"

namespace {

constexpr const char* HelpIntro =
    "usage: superficies-cli png -o FILE [options]\n"
    "Builds the surface and draws the frame that the window shows after \"Activa\", with the\n"
    "window's own drawing code, offscreen, into a PNG picture. A surface file (--file) brings its\n"
    "view and switches too; the options below replace them.\n"
    "\n";
constexpr const char* HelpOptions =
    "  -o FILE              the picture to write\n"
    "  --size W H           picture size in pixels (default 489 409, the window's panel)\n";
constexpr const char* HelpEnd =
    "\n"
    "Exit status: 0 done, 1 bad input (the message on standard error, no file written),\n"
    "2 bad command line.\n";

// What OSMesa's software rasteriser takes on either side.
constexpr int LargestSide = 16384;

} // namespace

int PngCommand(TArguments& arguments, std::ostream& out)
{
    TSurfaceOptions surface;
    std::optional<std::string> output;
    std::string widthText = std::to_string(Startup::PanelWidth), heightText = std::to_string(Startup::PanelHeight);
    TViewOptions viewOptions;
    const bool read = ReadWords(arguments, out,
        std::string(HelpIntro) + TSurfaceOptions::Help + HelpOptions + TViewOptions::Help + HelpEnd, &surface,
        [&](const std::string& word) {
            if (word == "-o")
                output = arguments.Value(word);
            else if (word == "--size") {
                widthText = arguments.Value(word);
                heightText = arguments.Value(word);
            } else
                return viewOptions.Take(word, arguments);
            return true;
        });
    if (!read)
        return 0;
    if (!output)
        throw EUsage("png needs -o FILE");
    if (!HasExtension(*output, ".png"))
        throw EUsage("'" + *output + "' does not end in .png, the one format png writes");

    // The view values are read as the window reads its texts: the user's notation, its messages.
    const int width = StrToInt(widthText), height = StrToInt(heightText);
    if (width < 1 || height < 1 || width > LargestSide || height > LargestSide)
        throw Exception("The picture size must be 1 to " + std::to_string(LargestSide) + " pixels each way");
    // Only a file brings a view: an example's is left to the window's own start-up view.
    const TSurfaceDocument startup;
    const TSurfaceDocument& start = surface.FromFile() ? *surface.Start() : startup;
    const TDocumentView v = viewOptions.View(start.View);
    const TDocumentSwitches switches = viewOptions.Switches(start.Switches);
    const TPictureView view { width, height, v.AngleX, v.AngleY, v.Distance, switches.Light,
        static_cast<GLenum>(switches.Filled ? GL_FILL : GL_LINE), switches.Box, switches.Axes,
        static_cast<float>(v.Near), static_cast<float>(v.Far) };

    // Opened before the build, so that a folder that takes no file is told before a long build.
    TOutputFile file(*output);
    TSurfaceModel model;
    BuildFromOptions(model, surface);
    WritePngFile(file, RenderPicture(model, view), view.Width, view.Height);
    return 0;
}
