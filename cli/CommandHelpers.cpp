#include "cli/CommandHelpers.h"

#include "cli/Arguments.h"
#include "cli/ProgressBar.h"

#include <iostream>

#include <unistd.h>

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

void Unexpected(const std::string& word)
{
    throw EUsage(TArguments::IsOption(word) ? "unknown option " + word : "unexpected argument '" + word + "'");
}
