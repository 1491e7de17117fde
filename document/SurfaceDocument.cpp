/*
 * Gives a surface document its start-up values, its comparison and its conversions between numbers
 * and text. The constructor fills in a complete picture, so a reader need only overwrite what a
 * file states. The field table pairs each text's name in the file with its member, for code that
 * goes through the texts by name.
 */
#include "document/SurfaceDocument.h"

#include "formula/Parsglb.h"
#include "runtime/Convert.h"
#include "render/StartupView.h"
#include "surface/StartupTexts.h"

#include <charconv>

namespace {

using enum TTextField::TKind;
constexpr TTextField Fields[] = {
    { "formula", &TSurfaceTexts::Func, Formula },
    { "bounds.x[0]", &TSurfaceTexts::XMin, Bound },
    { "bounds.x[1]", &TSurfaceTexts::XMax, Bound },
    { "bounds.y[0]", &TSurfaceTexts::YMin, Bound },
    { "bounds.y[1]", &TSurfaceTexts::YMax, Bound },
    { "bounds.z[0]", &TSurfaceTexts::ZMin, Bound },
    { "bounds.z[1]", &TSurfaceTexts::ZMax, Bound },
    { "densities[0]", &TSurfaceTexts::DensidadX, Density },
    { "densities[1]", &TSurfaceTexts::DensidadY, Density },
    { "densities[2]", &TSurfaceTexts::DensidadZ, Density },
};

} // namespace

std::string NumberText(double value)
{
    // The longest double in shortest form, such as -1.7976931348623157e+308, takes 24 characters,
    // so to_chars cannot run out of room.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

long double NumberFromCNotation(const std::string& c)
{
    // StrToFloat follows the decimal separator in force; with the point set, "0.5" reads alike on
    // a comma desktop.
    const TThreadSeparatorScope point('.');
    return StrToFloat(c);
}

std::span<const TTextField> TextFields() { return Fields; }

TSurfaceDocument::TSurfaceDocument()
    : Texts(StartupTexts()),
      Switches { Startup::LightOn, Startup::PolygonMode == GL_FILL, Startup::Cubo, Startup::Ejes },
      View { Startup::AngleX, Startup::AngleY, Startup::Distance, Startup::ZNear, Startup::ZFar }
{
    for (TParameterTexts& parameter : Parameters)
        parameter = { NumberText(static_cast<double>(DefaultParameterValue)), NumberText(Startup::ParameterFrom),
            NumberText(Startup::ParameterTo) };
}

bool TSurfaceDocument::SameContent(const TSurfaceDocument& other) const
{
    const auto texts = [](const TSurfaceDocument& d) {
        const TSurfaceTexts& t = d.Texts;
        // Ties references, so nothing is copied. A text added to TSurfaceTexts must be added here
        // to count.
        return std::tie(t.XMin, t.XMax, t.YMin, t.YMax, t.ZMin, t.ZMax, t.DensidadX, t.DensidadY, t.DensidadZ, t.Func);
    };
    // The separator matters only while some text is kept as typed.
    return Title == other.Title && Description == other.Description && texts(*this) == texts(other)
        && Parameters == other.Parameters && Switches == other.Switches && View == other.View
        && AsTyped == other.AsTyped && (AsTyped.empty() || TypedSeparator == other.TypedSeparator);
}
