// The ending that the commands writing a mesh (mesh, convert) share: their options -o FILE and
// --json and the options that make a file ready to print, the file opened before the long work, and
// the triangle list welded, measured, written and summed up on standard output.
#pragma once

#include "cli/Arguments.h"
#include "cli/Summary.h"
#include "mesh/MeshExport.h"
#include "runtime/OutputFile.h"

#include <optional>
#include <ostream>
#include <string>

class TMeshOutput {
public:
    // Takes -o FILE, --json, --scale, --size, --simplify, --max-error and --objects; false for any
    // other word. A number that is not one raises EConvertError; one out of its range, Exception.
    bool Take(const std::string& word, TArguments& arguments);

    bool HasPath() const { return path_.has_value(); }

    // With -o: checks that the path's ending names a mesh format, and that the options fit it (a
    // usage error otherwise), and opens the file, so that a path that takes no file is told before a
    // long build. Nothing without -o.
    void Open();

    // Writes the list through WriteMeshFile (giving it back once welded), to the file when there is
    // one, and prints the measures with `times`, the build's phases (zeros when nothing was built),
    // and what closing at the box made. A mesh with open edges written for a printer (STL, 3MF) is
    // warned about on standard error.
    void Finish(TTriangles& triangles, const TBuildTimes& times, std::ostream& out, const TClosingReport& closing = {});

    static constexpr const char* Help =
        "  --scale MM           the file in millimetres: MM millimetres a unit of x, y and z\n"
        "  --size MM            or the scale that makes the mesh's largest side MM millimetres\n"
        "  --simplify RATIO     keep about RATIO (0 to 1) of the triangles, with meshoptimizer; a\n"
        "                       closed mesh stays closed, an open one keeps its boundary\n"
        "  --max-error MM       simplify as far as a deviation of MM allows (in the file's units);\n"
        "                       with --simplify, whichever stops first\n"
        "  --objects one|parts  a .3mf file holds the mesh as one object (default) or each part\n"
        "                       as an object of its own\n";

private:
    std::optional<std::string> path_;
    bool json_ = false;
    TMeshFormat format_ = TMeshFormat::Obj;
    std::optional<TOutputFile> file_;
    TPrintOptions print_;
    bool objectsGiven_ = false;
};

// --cap, --cap-positive and --shell T, of the commands that build (mesh, png): takes `word` and its
// value into `closing` and returns true, or returns false for another word.
bool TakeClosing(const std::string& word, TArguments& arguments, TClosing& closing);

constexpr const char* ClosingHelp =
    "  --cap                close the surface where the box cuts it: flat caps on the box's\n"
    "                       faces over the solid F < 0\n"
    "  --cap-positive       the same, with the solid where F >= 0\n"
    "  --shell T            instead of F = 0, the sheet of thickness T around it (the points\n"
    "                       within T/2 of it, by the estimate |F| / |grad F|), closed at the box\n";

// A number of the command line above 0, read with the user's decimal separator: EConvertError for a
// text that is no number, Exception "<option> wants a number above 0" otherwise.
double PositiveNumber(const std::string& option, const std::string& text);
