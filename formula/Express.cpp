#include "formula/Express.h"

#include "formula/CompiledFormula.h"

#include <bit>
#include <cstdint>

static_assert(std::bit_cast<std::uint64_t>(TExpress::DerivativeStep) == 0x3EE4F8B588E368F1u);

TExpress::TExpress()
{
    for (long double& p : Params)
        p = DefaultParameterValue;
    EvalBound = &TExpress::EvalOne;
}

TExpress::~TExpress() = default;

const std::string& TExpress::Expression() const { return expression_; }

void TExpress::SetExpression(const std::string& text)
{
    const std::string copy = text.substr(0, LongestFormulaText);
    // The old formula goes first, so that a failure leaves the component uncompiled.
    Formula.reset();
    EvalBound = &TExpress::EvalOne;
    drawsRandomNumbers_ = false;

    Formula = std::make_unique<TCompiledFormula>(copy, variableList_, parameterList_, CompileError);
    if (CompileError) {
        Formula.reset();
        throw EExpressError("Error in Expression");
    }
    Formula->SetParams(Params);
    expression_ = copy;
    drawsRandomNumbers_ = Formula->DrawsRandomNumbers();
    EvalBound = &TExpress::EvalFormula;
}

const TVarString& TExpress::VariableList() const { return variableList_; }
void TExpress::SetVariableList(const TVarString& letters) { variableList_ = letters; }
const TParString& TExpress::ParameterList() const { return parameterList_; }
void TExpress::SetParameterList(const TParString& letters) { parameterList_ = letters; }

bool TExpress::DrawsRandomNumbers() const { return drawsRandomNumbers_; }

long double TExpress::EvalFormula(long double x, long double y, long double z)
{
    Formula->LoadVariables(x, y, z);
    return Formula->Run();
}

long double TExpress::EvalOne(long double, long double, long double) { return 1.0L; }

// x + h is formed in extended precision and not rounded to double; the perturbed point is evaluated
// first, which matters for formulas that draw random numbers.
double TExpress::DerivX(double x, double y, double z)
{
    const long double f1 = Eval(static_cast<long double>(x) + DerivativeStep, y, z);
    const long double f0 = Eval(x, y, z);
    return ForwardDifference(f1, f0);
}

double TExpress::DerivY(double x, double y, double z)
{
    const long double f1 = Eval(x, static_cast<long double>(y) + DerivativeStep, z);
    const long double f0 = Eval(x, y, z);
    return ForwardDifference(f1, f0);
}

double TExpress::DerivZ(double x, double y, double z)
{
    const long double f1 = Eval(x, y, static_cast<long double>(z) + DerivativeStep);
    const long double f0 = Eval(x, y, z);
    return ForwardDifference(f1, f0);
}

// Without random draws the same point gives the same value, so one F(p) serves all three. The
// z step comes right after the point: a costly routine of x and y alone (the sqrt(x^2+y^2) of a
// torus or a cylinder) then sees its last operands again and keeps its result.
void TExpress::Gradient(double x, double y, double z, double (&g)[3])
{
    const long double f0 = Eval(x, y, z);
    g[2] = ForwardDifference(Eval(x, y, static_cast<long double>(z) + DerivativeStep), f0);
    g[0] = ForwardDifference(Eval(static_cast<long double>(x) + DerivativeStep, y, z), f0);
    g[1] = ForwardDifference(Eval(x, static_cast<long double>(y) + DerivativeStep, z), f0);
}
