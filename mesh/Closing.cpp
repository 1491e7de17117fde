#include "mesh/Closing.h"

#include "formula/Express.h"
#include "mesh/Sheet.h"

#include <chrono>

TClosingReport CloseAtTheBox(const TSurfaceModel& model, const TSurfaceTexts& texts, const TClosing& closing, TTriangles& list)
{
    TClosingReport report;
    if (!closing.Asked())
        return report;
    const auto start = std::chrono::steady_clock::now();
    if (closing.Shell) {
        const std::unique_ptr<TExpress> express = CompileAsBuilt(model, texts);
        TSheet sheet = BuildSheet(LatticeOfBuild(model, texts), *express, *closing.Shell);
        list = std::move(sheet.Triangles);
        report.CapTriangles = sheet.Caps;
        report.SheetThickness = closing.Shell;
    } else {
        report.CapTriangles = AppendBuildCaps(model, texts, *closing.Cap, list);
    }
    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}
