// TExpress: the formula engine's public face. It holds one formula text, compiles it when the text
// is assigned, and gives the value of F at a point and its three partial derivatives.
//
// Threads: a component is used by one thread at a time; different components may compile and
// evaluate on different threads at the same time (see CompiledFormula.h for rn and rm).
#pragma once

#include "formula/Parsglb.h"
#include "runtime/Errors.h"

#include <memory>
#include <string>

class TCompiledFormula;

// Raised with "Error in Expression" when an assigned text does not compile.
class EExpressError : public Exception {
public:
    using Exception::Exception;
};

class TExpress {
public:
    // The evaluation in force: EvalOne until a text compiles, EvalFormula afterwards.
    using TEvalFunc = long double (TExpress::*)(long double x, long double y, long double z);

    TExpress();
    ~TExpress();
    TExpress(const TExpress&) = delete;
    TExpress& operator=(const TExpress&) = delete;

    // The text of the last assignment that compiled; "x" (not compiled) for a new component.
    const std::string& Expression() const;
    // Compiles the text (bytes, cut to LongestFormulaText) or raises EExpressError, leaving the
    // component uncompiled.
    void SetExpression(const std::string& text);

    const TVarString& VariableList() const;
    void SetVariableList(const TVarString& letters);
    const TParString& ParameterList() const;
    void SetParameterList(const TParString& letters);

    // Values of parameters 1 to 6, each DefaultParameterValue from creation; they reach a formula when
    // it is assigned.
    long double Params[6];

    long double Eval(long double x, long double y, long double z) { return (this->*EvalBound)(x, y, z); }

    // The step h of the forward differences: the double nearest to 1e-5 (bits 3EE4F8B588E368F1).
    static constexpr double DerivativeStep = 1e-5;

    // Forward differences (F(p + h) - F(p)) / h: the perturbed point first, then the given one.
    // p + h is formed in extended precision from the double coordinate, not rounded to double; the
    // quotient is rounded to double.
    double DerivX(double x, double y, double z);
    double DerivY(double x, double y, double z);
    double DerivZ(double x, double y, double z);

    // The three forward differences at once, bit for bit what DerivX, DerivY and DerivZ give, with
    // F at the given point evaluated once instead of three times.
    // Only for formulas that draw no random numbers (DrawsRandomNumbers() false): with rn or rm
    // every evaluation draws, and skipping two of the six changes the values of all the others.
    void Gradient(double x, double y, double z, double (&g)[3]);

    // True when the compiled formula draws random numbers (rn or rm), so that every evaluation
    // counts and none may be skipped or reused.
    bool DrawsRandomNumbers() const;

    long double EvalFormula(long double x, long double y, long double z);
    long double EvalOne(long double x, long double y, long double z);

    // The compiled formula in force; null while uncompiled.
    const TCompiledFormula* Compiled() const { return Formula.get(); }

private:
    TEvalFunc EvalBound;
    std::unique_ptr<TCompiledFormula> Formula; // null while uncompiled
    TParString parameterList_ = "abcdef";
    TVarString variableList_ = "xyz";
    std::string expression_ = "x";
    bool CompileError = false;
    bool drawsRandomNumbers_ = false;
};

// (f1 - f0) / h in extended precision, rounded to double once at the end: the forward difference of
// DerivX, DerivY, DerivZ and Gradient.
inline double ForwardDifference(long double f1, long double f0)
{
    return static_cast<double>((f1 - f0) / TExpress::DerivativeStep);
}
