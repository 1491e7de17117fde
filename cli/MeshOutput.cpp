#include "cli/MeshOutput.h"

#include "runtime/Convert.h"
#include "runtime/Errors.h"

#include <chrono>
#include <cmath>
#include <iostream>

double PositiveNumber(const std::string& option, const std::string& text)
{
    const double value = static_cast<double>(StrToFloat(text));
    if (!(value > 0) || !std::isfinite(value))
        throw Exception(option + " wants a number above 0, not '" + text + "'");
    return value;
}

bool TakeClosing(const std::string& word, TArguments& arguments, TClosing& closing)
{
    if (word == "--cap" || word == "--cap-positive") {
        const TSolidSide side = word == "--cap" ? TSolidSide::Below : TSolidSide::Above;
        if (closing.Cap && *closing.Cap != side)
            throw EUsage("give --cap or --cap-positive, not both");
        closing.Cap = side;
    } else if (word == "--shell") {
        closing.Shell = PositiveNumber(word, arguments.Value(word));
    } else {
        return false;
    }
    if (closing.Shell && closing.Cap == TSolidSide::Above)
        throw EUsage("a sheet is closed around F = 0 whatever its sign: --cap-positive does not go with --shell");
    return true;
}

bool TMeshOutput::Take(const std::string& word, TArguments& arguments)
{
    if (word == "-o") {
        path_ = arguments.Value(word);
    } else if (word == "--json") {
        json_ = true;
    } else if (word == "--scale" || word == "--size") {
        const double value = PositiveNumber(word, arguments.Value(word));
        if (print_.MillimetresPerUnit || print_.LargestSide)
            throw EUsage("give --scale or --size, once");
        (word == "--scale" ? print_.MillimetresPerUnit : print_.LargestSide) = value;
    } else if (word == "--simplify") {
        const std::string& text = arguments.Value(word);
        const double ratio = PositiveNumber(word, text);
        if (ratio > 1)
            throw Exception("--simplify wants the fraction of the triangles to keep, 0 to 1, not '" + text + "'");
        print_.Simplify = print_.Simplify.value_or(TSimplifyGoal { 1, 0 });
        print_.Simplify->KeepRatio = ratio;
    } else if (word == "--max-error") {
        const double error = PositiveNumber(word, arguments.Value(word));
        print_.Simplify = print_.Simplify.value_or(TSimplifyGoal { 0, 0 });
        print_.Simplify->MaxError = error;
    } else if (word == "--objects") {
        const std::string& objects = arguments.Value(word);
        if (objects != "one" && objects != "parts")
            throw EUsage("--objects wants one or parts, not '" + objects + "'");
        print_.Objects = objects == "parts" ? T3mfObjects::OnePerPart : T3mfObjects::One;
        objectsGiven_ = true;
    } else {
        return false;
    }
    return true;
}

void TMeshOutput::Open()
{
    if (!path_)
        return;
    const std::optional<TMeshFormat> format = MeshFormatOf(*path_);
    if (!format)
        throw EUsage("'" + *path_ + "' does not end in .obj, .ply, .stl, .3mf or .raw");
    format_ = *format;
    if (format_ == TMeshFormat::Raw && (print_.MillimetresPerUnit || print_.LargestSide || print_.Simplify))
        throw EUsage("a .raw file keeps the triangle list as built: --scale, --size, --simplify and --max-error are for "
                     "the other formats");
    if (objectsGiven_ && format_ != TMeshFormat::ThreeMf)
        throw EUsage("--objects is for .3mf files");
    file_.emplace(*path_);
}

void TMeshOutput::Finish(TTriangles& triangles, const TBuildTimes& times, std::ostream& out, const TClosingReport& closing)
{
    const auto start = std::chrono::steady_clock::now();
    TSummary summary;
    summary.Triangles = triangles.size();
    summary.Mesh = WriteMeshFile(file_ ? &*file_ : nullptr, format_, triangles, TListAfterWelding::GivenBack, print_);
    summary.RawOutput = file_ && format_ == TMeshFormat::Raw;
    summary.Closing = closing;
    summary.Times = times;
    summary.WriteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool forPrinter = format_ == TMeshFormat::Stl || format_ == TMeshFormat::ThreeMf;
    if (file_ && forPrinter && summary.Mesh.Stats.BoundaryEdges > 0)
        std::cerr << "superficies-cli: warning: the mesh is open (" << summary.Mesh.Stats.BoundaryEdges
                  << " boundary edges), so a slicer cannot print it; `superficies-cli mesh --cap` closes a surface at the box\n";
    out << (json_ ? SummaryJson(summary) : SummaryText(summary));
}
