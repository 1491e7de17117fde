#include "cli/CommandHelpers.h"

#include "cli/ProgressBar.h"
#include "formula/Parsglb.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

#include <unistd.h>

namespace {

// BuildSurface with a progress bar on standard error when that is a terminal.
void BuildShowingProgress(TSurfaceModel& model, const TSurfaceTexts& texts)
{
    if (!isatty(STDERR_FILENO)) {
        model.BuildSurface(texts);
        return;
    }
    TProgressBar bar(std::cerr);
    model.Progress = [&bar](double fraction) { bar.Update(fraction); };
    try {
        model.BuildSurface(texts);
    } catch (...) {
        bar.Finish();
        model.Progress = nullptr;
        throw;
    }
    bar.Finish();
    model.Progress = nullptr;
}

} // namespace

void BuildFromOptions(TSurfaceModel& model, const TSurfaceOptions& surface)
{
    BuildFromOptions(model, surface, surface.ParamValues());
}

void BuildFromOptions(TSurfaceModel& model, const TSurfaceOptions& surface, const std::array<long double, 6>& params)
{
    const TSurfaceTexts texts = surface.Texts();
    model.Params = params;
    model.Threads = surface.Threads();
    WarnAboutTexts(texts);
    BuildShowingProgress(model, texts);
}

void WarnIfFormulaIsCut(const std::string& formula)
{
    if (formula.size() > LongestFormulaText)
        std::cerr << "superficies-cli: warning: the formula has " << formula.size() << " characters; only the first "
                  << LongestFormulaText << " are read\n";
}

void WarnAboutTexts(const TSurfaceTexts& texts)
{
    WarnIfFormulaIsCut(texts.Func);
    for (const std::string* bound : { &texts.XMin, &texts.XMax, &texts.YMin, &texts.YMax, &texts.ZMin, &texts.ZMax }) {
        long double value;
        try {
            value = StrToFloat(*bound);
        } catch (const EConvertError&) {
            continue; // the build says so
        }
        if (std::isfinite(value) && std::isinf(static_cast<float>(value)))
            std::cerr << "superficies-cli: warning: the bound '" << *bound
                      << "' is beyond the single-precision range of the box, which is then empty\n";
    }
}

bool HasExtension(const std::string& path, const std::string& extension)
{
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}
