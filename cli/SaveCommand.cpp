#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/ViewOptions.h"
#include "document/WindowState.h"
#include "runtime/Convert.h"

#include <iostream>

namespace {

constexpr const char* HelpIntro =
    "usage: superficies-cli save -o FILE.superficie [options]\n"
    "Writes a surface file, which the other commands read with --file: the formula, bounds and\n"
    "densities, the parameters with their sliders' ranges, the view, the switches, a title and a\n"
    "description. Numbers are written with a decimal point, so that a desktop of either separator\n"
    "reads the file; a text that is not valid as typed (a formula that does not compile) is kept\n"
    "as typed, with a warning. From --file, whatever the options do not change is kept, fields of\n"
    "other programs included.\n"
    "\n";
constexpr const char* HelpOptions =
    "  -o FILE              the surface file to write (.superficie)\n"
    "  --title TEXT         its title\n"
    "  --description TEXT   what it shows\n";
constexpr const char* HelpEnd =
    "\n"
    "A --param value beyond its slider's range (0 to 2, or the file's) widens the range to it.\n"
    "\n"
    "Exit status: 0 done, 1 bad input (the message on standard error, no file written),\n"
    "2 bad command line.\n";

// The parameters of the start document, each --param put over its value; a range that does not hold
// the value is widened to it, as the window's sliders could not show it otherwise.
void SetParameters(TSurfaceDocument& document, const TSurfaceOptions& surface)
{
    for (const auto& [index, typed] : surface.Params()) {
        const long double value = StrToFloat(typed); // the message for a text that is no number
        TParameterTexts& p = document.Parameters[static_cast<std::size_t>(index)];
        p.Value = *NumberInCNotation(typed);
        if (value < NumberFromCNotation(p.From))
            p.From = p.Value;
        if (value > NumberFromCNotation(p.To))
            p.To = p.Value;
    }
}

} // namespace

int SaveCommand(TArguments& arguments, std::ostream& out)
{
    TSurfaceOptions surface;
    TViewOptions viewOptions;
    std::optional<std::string> output, title, description;
    const bool read = ReadWords(arguments, out,
        std::string(HelpIntro) + HelpOptions + TSurfaceOptions::Help + TViewOptions::Help + HelpEnd, &surface,
        [&](const std::string& word) {
            if (word == "-o")
                output = arguments.Value(word);
            else if (word == "--title")
                title = arguments.Value(word);
            else if (word == "--description")
                description = arguments.Value(word);
            else
                return viewOptions.Take(word, arguments);
            return true;
        });
    if (!read)
        return 0;
    if (!output)
        throw EUsage("save needs -o FILE");
    if (!HasExtension(*output, ".superficie"))
        throw EUsage("'" + *output + "' does not end in .superficie, the one format save writes");

    // A file is the start; an example gives its surface alone, as it does to the other commands.
    TSurfaceDocument document = surface.FromFile() ? *surface.Start() : TSurfaceDocument();
    if (!surface.FromFile() && surface.Start() != nullptr) {
        document.Texts = surface.Start()->Texts;
        document.Parameters = surface.Start()->Parameters;
    }
    // The texts the options give are typed in the user's notation; the others stay as the file has
    // them.
    for (const TTextField& field : TextFields())
        if (const std::optional<std::string>& given = surface.Given(field.Field)) {
            SetTypedText(document, field, *given);
            if (document.AsTyped.contains(std::string(field.Name)))
                std::cerr << "superficies-cli: warning: " << field.Name << " '" << *given
                          << "' is not valid as typed; the file keeps it as it is\n";
        }
    SetParameters(document, surface);
    document.View = viewOptions.View(document.View);
    document.Switches = viewOptions.Switches(document.Switches);
    if (title)
        document.Title = *title;
    if (description)
        document.Description = *description;
    SaveSurfaceFile(document, *output);
    return 0;
}
