#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/ExtendedBits.h"
#include "formula/Express.h"
#include "runtime/Convert.h"

#include <cstdio>

namespace {

constexpr const char* Help =
    "usage: superficies-cli eval [--formula TEXT] [--param L=VALUE ...] [--example NAME | --file FILE]\n"
    "                            X Y Z [--hex]\n"
    "F at the point and its three partial derivatives, as the expression component computes them:\n"
    "F in extended precision, the derivatives as forward differences with h = 1e-5, in doubles.\n"
    "The point is read in the user's notation and rounded to double, as the grid stores corners.\n"
    "\n"
    "  --formula TEXT       F(x,y,z) (default x^2+y^2+z^2-1)\n"
    "  --param L=VALUE      the value of parameter L, a to f (default 1); repeatable\n"
    "  --example NAME       the formula and parameters of a gallery surface\n"
    "  --file FILE          the formula and parameters of a surface file (.superficie)\n"
    "  --hex                exact bits: F as sign, 15-bit exponent and 64-bit significand,\n"
    "                       the derivatives as the 16 hex digits of each double\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad command line.\n";

std::string Decimal(long double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

std::string Decimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

int EvalCommand(TArguments& arguments, std::ostream& out)
{
    TSurfaceOptions surface(TSurfaceOptions::FormulaOnly);
    std::vector<std::string> point;
    bool hex = false;
    const bool read = ReadWords(arguments, out, Help, &surface, [&](const std::string& word) {
        if (word == "--hex")
            hex = true;
        else if (!TArguments::IsOption(word) && point.size() < 3)
            point.push_back(word);
        else
            return false;
        return true;
    });
    if (!read)
        return 0;
    if (point.size() != 3)
        throw EUsage("eval needs the three coordinates X Y Z");

    TExpress express;
    const std::array<long double, 6> params = surface.ParamValues();
    const double x = static_cast<double>(StrToFloat(point[0]));
    const double y = static_cast<double>(StrToFloat(point[1]));
    const double z = static_cast<double>(StrToFloat(point[2]));
    for (std::size_t i = 0; i < params.size(); ++i)
        express.Params[i] = params[i];
    const std::string formula = surface.Texts().Func;
    WarnIfFormulaIsCut(formula);
    express.SetExpression(formula);

    // In the order a build asks: F, then the normal's three components.
    const long double f = express.Eval(x, y, z);
    const double dx = express.DerivX(x, y, z);
    const double dy = express.DerivY(x, y, z);
    const double dz = express.DerivZ(x, y, z);
    if (hex)
        out << "F      " << ExtendedHex(f) << "\ndF/dx  " << DoubleHex(dx) << "\ndF/dy  " << DoubleHex(dy)
            << "\ndF/dz  " << DoubleHex(dz) << "\n";
    else
        out << "F      " << Decimal(f) << "\ndF/dx  " << Decimal(dx) << "\ndF/dy  " << Decimal(dy) << "\ndF/dz  "
            << Decimal(dz) << "\n";
    return 0;
}
