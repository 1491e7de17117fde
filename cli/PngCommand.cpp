#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/MeshOutput.h"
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
    "window's own drawing code, offscreen, into a PNG picture.\n"
    "\n";
constexpr const char* HelpOptions =
    "  -o FILE              the picture to write\n"
    "  --size W H           picture size in pixels (default 489 409, the window's panel)\n"
    "  --angle-x DEG        turn about the x axis (default 0)\n"
    "  --angle-y DEG        turn about the y axis (default 0)\n"
    "  --distance D         eye distance (default 4)\n"
    "  --no-light           unlit, as with \"Con luz\" unchecked\n"
    "  --wire               triangle outlines, as with \"Sin entramado\" unchecked\n"
    "  --box                the edges of the box (\"Cubo\")\n"
    "  --axes               the coordinate axes (\"Ejes\")\n";
constexpr const char* HelpExit =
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
    std::optional<std::string> angleX, angleY, distance;
    TClosing closing;
    TPictureView view { Startup::PanelWidth, Startup::PanelHeight, Startup::AngleX, Startup::AngleY,
        Startup::Distance, Startup::LightOn, Startup::PolygonMode, Startup::Cubo, Startup::Ejes };
    const bool read = ReadWords(arguments, out, std::string(HelpIntro) + TSurfaceOptions::Help + HelpOptions + ClosingHelp
            + HelpExit, &surface,
        [&](const std::string& word) {
            if (TakeClosing(word, arguments, closing))
                return true;
            if (word == "-o")
                output = arguments.Value(word);
            else if (word == "--size") {
                widthText = arguments.Value(word);
                heightText = arguments.Value(word);
            } else if (word == "--angle-x")
                angleX = arguments.Value(word);
            else if (word == "--angle-y")
                angleY = arguments.Value(word);
            else if (word == "--distance")
                distance = arguments.Value(word);
            else if (word == "--no-light")
                view.LightOn = false;
            else if (word == "--wire")
                view.PolygonMode = GL_LINE;
            else if (word == "--box")
                view.Cubo = true;
            else if (word == "--axes")
                view.Ejes = true;
            else
                return false;
            return true;
        });
    if (!read)
        return 0;
    if (!output)
        throw EUsage("png needs -o FILE");
    if (!HasExtension(*output, ".png"))
        throw EUsage("'" + *output + "' does not end in .png, the one format png writes");

    // The view values are read as the window reads its texts: the user's notation, its messages.
    view.Width = StrToInt(widthText);
    view.Height = StrToInt(heightText);
    if (view.Width < 1 || view.Height < 1 || view.Width > LargestSide || view.Height > LargestSide)
        throw Exception("The picture size must be 1 to " + std::to_string(LargestSide) + " pixels each way");
    if (angleX)
        view.AngleX = static_cast<double>(StrToFloat(*angleX));
    if (angleY)
        view.AngleY = static_cast<double>(StrToFloat(*angleY));
    if (distance)
        view.Distance = static_cast<double>(StrToFloat(*distance));

    // Opened before the build, so that a folder that takes no file is told before a long build.
    TOutputFile file(*output);
    TSurfaceModel model;
    BuildFromOptions(model, surface);
    CloseAtTheBox(model, surface.Texts(), closing, model.Triangles);
    WritePngFile(file, RenderPicture(model, view), view.Width, view.Height);
    return 0;
}
