// A document and the state of the window (or of the companion's options) that shows it, both ways,
// in the window's own terms: the texts of the ten boxes as the desktop types them, the parameters as
// numbers, the four check boxes and the view. The window fills its controls from a TWindowState and
// gathers one from them; everything else (the notation, what is kept as typed) is decided here.
#pragma once

#include "document/SurfaceDocument.h"

#include <array>

struct TParameterValues {
    double Value, From, To;
};

struct TWindowState {
    // As typed with the decimal separator in force; the formula in the engine's code page (Latin-1),
    // as the window's formula box gives it.
    TSurfaceTexts Texts;
    std::array<TParameterValues, 6> Parameters; // a to f
    bool LightOn, Filled, Cubo, Ejes;
    double AngleX, AngleY, Distance;
    float ZNear, ZFar;
};

// What the window shows for `document` on a desktop with the separator in force: texts in C
// notation rewritten for it, texts kept as typed as they stand.
TWindowState WindowStateOf(const TSurfaceDocument& document);

// The texts alone, as WindowStateOf gives them: what a build of the document reads.
TSurfaceTexts TypedTexts(const TSurfaceDocument& document);

// The parameters' values as a build takes them, each read exactly from its text.
std::array<long double, 6> ParameterValues(const TSurfaceDocument& document);

// `base` with what the window shows: its title, description and unknown fields stay. Texts typed
// with the separator in force are written in C notation; one that is not valid as typed (a formula
// that does not compile, a bound that is not a number) is kept as typed and named in AsTyped.
TSurfaceDocument DocumentOf(const TWindowState& state, TSurfaceDocument base = TSurfaceDocument());

// The texts alone, into `document`, as DocumentOf takes them: those that are not valid as typed
// replace the list of texts kept as typed.
void SetTypedTexts(TSurfaceDocument& document, const TSurfaceTexts& typed);
// One text alone, the others left as they are.
void SetTypedText(TSurfaceDocument& document, const TTextField& field, const std::string& typed);

// A number typed with the separator in force (as StrToFloat reads it), in C notation; none when it
// is not a number.
std::optional<std::string> NumberInCNotation(const std::string& typed);
