#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/MeshOutput.h"
#include "cli/ViewOptions.h"
#include "render/Picture.h"
#include "render/PngWriter.h"
#include "render/StartupView.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace {

constexpr const char* HelpIntro =
    "usage: superficies-cli png -o FILE [options]\n"
    "Builds the surface and draws the frame that the window shows after \"Activa\", with the\n"
    "window's own drawing code, offscreen, into a PNG picture. A surface file (--file) brings its\n"
    "view and switches too; the options below replace them.\n"
    "\n";
constexpr const char* HelpOptions =
    "  -o FILE              the picture to write; with --sweep, a name with one number in it\n"
    "                       (frames/%03d.png), which each frame fills with its own, from 0\n"
    "  --size W H           picture size in pixels (default 489 409, the window's panel)\n";
constexpr const char* HelpPictureOptions =
    "  --fit                eye distance and planes that show the whole surface drawn, at the\n"
    "                       angles (\"Encajar la superficie\")\n"
    "  --z-up               --angle-y turns about the vertical z axis, as \"Girar con z\n"
    "                       vertical\" turns, and --angle-x tilts, from -180 to 0 (-90: z up)\n"
    "  --front-colour RRGGBB  the colour of the front faces (default 0000ff, blue)\n"
    "  --back-colour RRGGBB   the colour of the back faces (default 00ff00, green)\n"
    "  --invert-faces       the back drawn as the front and the front as the back (\"Invertir\n"
    "                       caras\"): the picture of -F, with the triangles of F\n"
    "  --height-colours     both sides coloured by height, blue at the box's bottom to red at\n"
    "                       its top\n"
    "  --antialias N        drawn N times as wide and high and reduced: smooth edges (1 to 8,\n"
    "                       default 1, the window's pixels)\n"
    "  --clip-sphere R      only the surface inside the sphere of radius R around the box's\n"
    "                       centre, cut exactly on it; 0 for the largest that fits the box\n"
    "  --sweep L=FROM:TO:N  N frames, parameter L from FROM to TO in equal steps, each written\n"
    "                       to the -o name with its number\n";
constexpr const char* HelpEnd =
    "\n"
    "Exit status: 0 done, 1 bad input (the message on standard error, no file written),\n"
    "2 bad command line.\n";

// What OSMesa's software rasteriser takes on either side.
constexpr int LargestSide = 16384;
constexpr int MostAntialias = 8;

// A parameter swept over frames.
struct TSweep {
    int Parameter;
    std::string From, To;
    int Frames;
};

TSweep ReadSweep(const std::string& text)
{
    static const std::regex form(R"(([a-f])=([^:]+):([^:]+):([0-9]+))");
    std::smatch match;
    std::optional<std::int32_t> frames;
    if (!std::regex_match(text, match, form) || !(frames = WholeNumber(match[4])) || *frames < 1)
        throw EUsage("--sweep wants L=FROM:TO:N with L one of a to f and N frames, at least 1, not '" + text + "'");
    return { match[1].str()[0] - 'a', match[2], match[3], *frames };
}

// The -o name of frame `index`: the name must hold one %d, with a width and zeros if wished.
std::string FrameName(const std::string& pattern, int index)
{
    static const std::regex one(R"(^[^%]*%0?[0-9]*d[^%]*$)");
    if (!std::regex_match(pattern, one))
        throw EUsage("with --sweep, -o wants a name with one number such as %03d in it, not '" + pattern + "'");
    char name[4096];
    if (std::snprintf(name, sizeof name, pattern.c_str(), index) >= static_cast<int>(sizeof name))
        throw EUsage("the frame name '" + pattern + "' is too long");
    return name;
}

TSceneLook::TColour ReadColour(const std::string& option, const std::string& text)
{
    static const std::regex hex("#?([0-9a-fA-F]{6})");
    std::smatch match;
    if (!std::regex_match(text, match, hex))
        throw EUsage(option + " wants a colour as six hexadecimal digits RRGGBB, not '" + text + "'");
    const unsigned long rgb = std::stoul(match[1], nullptr, 16);
    return { ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f };
}

// The options of the picture beyond the view's and the switches': what the window's "Ver" menu adds.
struct TPictureOptions {
    bool Fit = false, ZUp = false;
    TSceneLook Look;
    std::string Antialias = "1";
    std::optional<std::string> ClipRadius;
    std::optional<TSweep> Sweep;

    bool Take(const std::string& word, TArguments& arguments)
    {
        if (word == "--fit")
            Fit = true;
        else if (word == "--z-up")
            ZUp = true;
        else if (word == "--invert-faces")
            Look.InvertFaces = true;
        else if (word == "--height-colours")
            Look.ColourByHeight = true;
        else if (word == "--front-colour")
            Look.Front = ReadColour(word, arguments.Value(word));
        else if (word == "--back-colour")
            Look.Back = ReadColour(word, arguments.Value(word));
        else if (word == "--antialias")
            Antialias = arguments.Value(word);
        else if (word == "--clip-sphere")
            ClipRadius = arguments.Value(word);
        else if (word == "--sweep")
            Sweep = ReadSweep(arguments.Value(word));
        else
            return false;
        return true;
    }

    // Puts the options into `view`, for a model whose box is built.
    void Apply(TPictureView& view, const TSurfaceModel& model) const
    {
        view.Look = Look;
        view.Fit = Fit;
        if (ZUp) {
            // The turn about y becomes the turn about the vertical, and the tilt keeps z up.
            view.AngleZ = view.AngleY;
            view.AngleY = 0;
            view.AngleX = std::clamp(view.AngleX, -180.0, 0.0);
        }
        if (ClipRadius) {
            const double radius = static_cast<double>(StrToFloat(*ClipRadius));
            if (!(radius >= 0))
                throw Exception("The radius of the clip sphere must be 0 or more");
            view.Clip = BoxSphere(model.XMin, model.XMax, model.YMin, model.YMax, model.ZMin, model.ZMax,
                radius > 0 ? std::optional<double>(radius) : std::nullopt);
        }
    }
};

} // namespace

int PngCommand(TArguments& arguments, std::ostream& out)
{
    TSurfaceOptions surface;
    std::optional<std::string> output;
    std::string widthText = std::to_string(Startup::PanelWidth), heightText = std::to_string(Startup::PanelHeight);
    TViewOptions viewOptions;
    TPictureOptions pictureOptions;
    TClosing closing;
    const bool read = ReadWords(arguments, out,
        std::string(HelpIntro) + TSurfaceOptions::Help + HelpOptions + TViewOptions::Help + HelpPictureOptions
            + ClosingHelp + HelpEnd,
        &surface,
        [&](const std::string& word) {
            if (TakeClosing(word, arguments, closing))
                return true;
            if (word == "-o")
                output = arguments.Value(word);
            else if (word == "--size") {
                widthText = arguments.Value(word);
                heightText = arguments.Value(word);
            } else
                return viewOptions.Take(word, arguments) || pictureOptions.Take(word, arguments);
            return true;
        });
    if (!read)
        return 0;
    if (!output)
        throw EUsage("png needs -o FILE");
    const std::optional<TSweep>& sweep = pictureOptions.Sweep;
    const std::string firstName = sweep ? FrameName(*output, 0) : *output;
    if (!HasExtension(firstName, ".png"))
        throw EUsage("'" + *output + "' does not end in .png, the one format png writes");

    // The view values are read as the window reads its texts: the user's notation, its messages.
    const int width = StrToInt(widthText), height = StrToInt(heightText);
    if (width < 1 || height < 1 || width > LargestSide || height > LargestSide)
        throw Exception("The picture size must be 1 to " + std::to_string(LargestSide) + " pixels each way");
    const int antialias = StrToInt(pictureOptions.Antialias);
    if (antialias < 1 || antialias > MostAntialias || width * antialias > LargestSide || height * antialias > LargestSide)
        throw Exception("--antialias must be 1 to " + std::to_string(MostAntialias) + ", and the picture times it at most "
            + std::to_string(LargestSide) + " pixels each way");
    // Only a file brings a view: an example's is left to the window's own start-up view.
    const TSurfaceDocument startup;
    const TSurfaceDocument& start = surface.FromFile() ? *surface.Start() : startup;
    const TDocumentView v = viewOptions.View(start.View);
    const TDocumentSwitches switches = viewOptions.Switches(start.Switches);
    TPictureView view { width, height, v.AngleX, v.AngleY, v.Distance, switches.Light,
        static_cast<GLenum>(switches.Filled ? GL_FILL : GL_LINE), switches.Box, switches.Axes,
        static_cast<float>(v.Near), static_cast<float>(v.Far) };
    view.AngleZ = v.AngleZ;
    view.Antialias = antialias;

    if (!sweep) {
        // Opened before the build, so that a folder that takes no file is told before a long build.
        TOutputFile file(*output);
        TSurfaceModel model;
        BuildFromOptions(model, surface);
        CloseAtTheBox(model, surface.Texts(), closing, model.Triangles);
        pictureOptions.Apply(view, model);
        WritePngFile(file, RenderPicture(model, view), view.Width, view.Height);
        return 0;
    }
    // The frames in order, each value read as --param reads it; frame i of N at FROM + (TO - FROM)·i/(N-1).
    const long double from = StrToFloat(sweep->From), to = StrToFloat(sweep->To);
    std::array<long double, 6> params = surface.ParamValues();
    for (int i = 0; i < sweep->Frames; ++i) {
        params[static_cast<std::size_t>(sweep->Parameter)]
            = sweep->Frames == 1 ? from : i == sweep->Frames - 1 ? to : from + (to - from) * i / (sweep->Frames - 1);
        TOutputFile file(FrameName(*output, i));
        TSurfaceModel model;
        BuildFromOptions(model, surface, params);
        CloseAtTheBox(model, surface.Texts(), closing, model.Triangles);
        TPictureView frame = view;
        pictureOptions.Apply(frame, model);
        WritePngFile(file, RenderPicture(model, frame), frame.Width, frame.Height);
    }
    return 0;
}
