// A surface as a document: everything that makes one picture (the formula, the bounds and the
// densities as typed, the parameters a to f with their slider ranges, the four check boxes and the
// view) with an optional title and description, and its file, a small JSON text with the extension
// ".superficie":
//
//   {
//     "format": "superficies",
//     "version": 1,
//     "title": "Toro",
//     "description": "Un toro de revolución…",
//     "formula": "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)",
//     "bounds": {"x": ["-1.3", "1.3"], "y": ["-1.3", "1.3"], "z": ["-0.5", "0.5"]},
//     "densities": ["80", "80", "32"],
//     "parameters": {"a": {"value": "0.5", "from": "0.2", "to": "0.9"}},
//     "switches": {"light": true, "filled": true, "box": false, "axes": false},
//     "view": {"angleX": -60, "angleY": 0, "distance": 4.2, "near": 3, "far": 50}
//   }
//
// "format" and "version" tell the file apart from any other JSON; "formula" is the one other field a
// file must have: whatever else it leaves out takes the window's start-up value, so that a document
// gives the same picture whatever the window showed before. Texts are strings as typed, written in
// C notation ("." as the decimal separator) so that a desktop of either separator reads them; the
// view's values are JSON numbers and the switches booleans. A text that was not valid where it was
// typed (a formula that does not compile, a bound that is not a number) has no C notation: it is
// kept as typed and named in "asTyped": {"separator": ",", "texts": ["formula"]}, and shown as it
// stands on any desktop. Fields this program does not know, at any level, are kept in their place
// and written back. A parameter's texts are numbers in C notation; one without "from" or "to" takes
// the start-up end, moved to its value where that lies beyond, and a value outside its range is
// refused (the window's slider could not hold it).
//
// Messages are Spanish: the window shows them as its own, and the companion prints them as they are,
// as it prints the messages of the layers below. Each names the file, the line (and the column where
// the JSON itself is broken) and what was expected.
#pragma once

#include "runtime/Errors.h"
#include "surface/SurfaceModel.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace Startup {

// The range the parameters' sliders span when the window opens (each value starts at the engine's
// DefaultParameterValue).
inline constexpr double ParameterFrom = 0.0, ParameterTo = 2.0;

} // namespace Startup

// A file that cannot be read as a surface: its message says where and why.
class ESurfaceFileError : public Exception {
public:
    using Exception::Exception;
};

// One parameter's value and the range of its slider, as texts in C notation.
struct TParameterTexts {
    std::string Value, From, To;
    bool operator==(const TParameterTexts&) const = default;
};

struct TDocumentSwitches {
    bool Light, Filled, Box, Axes; // "Con luz", "Sin entramado", "Cubo", "Ejes"
    bool operator==(const TDocumentSwitches&) const = default;
};

struct TDocumentView {
    double AngleX, AngleY, Distance; // degrees, degrees, eye distance
    double Near, Far;                // the clipping planes (the window keeps them as floats)
    bool operator==(const TDocumentView&) const = default;
};

// The JSON a document was read from, for the fields that it does not know (SurfaceFile.cpp).
struct TKeptFields;

class TSurfaceDocument {
public:
    // The window's start-up picture: the unit sphere, parameters at 1 on sliders from 0 to 2, light
    // and fill on, the start-up view.
    TSurfaceDocument();

    std::string Title, Description; // UTF-8; empty when there is none
    // The formula (UTF-8 here, unlike the window's code-page bytes), bounds and densities, in C notation
    // unless named in AsTyped.
    TSurfaceTexts Texts;
    std::array<TParameterTexts, 6> Parameters; // a to f
    TDocumentSwitches Switches;
    TDocumentView View;
    // The texts kept as typed, by their names in the file ("formula", "bounds.x[0]"), and the
    // decimal separator of the desktop that typed them.
    std::set<std::string> AsTyped;
    char TypedSeparator = '.';

    // The fields of the file read that this program does not know, kept for writing back. Empty for a
    // document that was not read from a file.
    std::shared_ptr<const TKeptFields> Kept;

    // A text field at the top of the file read that this program does not know (the gallery's
    // "category"); none when there is no such field or it is not a text.
    std::optional<std::string> KeptText(std::string_view key) const;

    // Equal in everything this program knows (kept fields aside).
    bool SameContent(const TSurfaceDocument& other) const;
};

// The ten texts by their names in the file, in the order of the file.
struct TTextField {
    std::string_view Name;              // "formula", "bounds.x[0]" … "bounds.z[1]", "densities[0]" …
    std::string TSurfaceTexts::*Field;
    enum TKind { Formula, Bound, Density } Kind;
};
std::span<const TTextField> TextFields();

// A number as a document writes it: the shortest text in C notation that reads back as `value`.
std::string NumberText(double value);
// A number in C notation, as a document holds it, read exactly (EConvertError when it is none).
long double NumberFromCNotation(const std::string& c);

// The document that `content` describes; `fileName` is only for messages. Raises ESurfaceFileError.
TSurfaceDocument ReadSurfaceFile(std::string_view content, const std::string& fileName);
// The same, from the file at `path`; a file that cannot be read raises ESurfaceFileError with the
// system's reason.
TSurfaceDocument LoadSurfaceFile(const std::string& path);

// The file's text: two-space indents, a short list or object of plain values on one line, UTF-8 as
// it is. Reading it back gives the same document; the fields of Kept come back in their place.
std::string WriteSurfaceFile(const TSurfaceDocument& document);
// Writes the file whole or not at all (runtime/OutputFile.h); raises Exception with the system's
// reason.
void SaveSurfaceFile(const TSurfaceDocument& document, const std::string& path);
