#include "formula/Interval.h"

#include "formula/OpCodes.h"
#include "formula/OperationValues.h"

#include <algorithm>
#include <cmath>

namespace {

using L = long double;
constexpr L Inf = std::numeric_limits<L>::infinity();

// The library's exp, ln, sin, cos and arctan err by a few units in the last of 64 bits: this part
// of the value, and the absolute part beside it for values near 0, hold their error many times over.
constexpr L LibraryError = 0x1p-50L;
constexpr L LibraryFloor = 0x1p-16000L;

L Below(L v) { return v - (std::fabs(v) * LibraryError + LibraryFloor); }
L Above(L v) { return v + (std::fabs(v) * LibraryError + LibraryFloor); }

TInterval Make(L lo, L hi) { return { lo, hi, false }; }
TInterval Span(L x, L y) { return { std::min(x, y), std::max(x, y), false }; }
TInterval Hull(const TInterval& a, const TInterval& b) { return { std::min(a.Lo, b.Lo), std::max(a.Hi, b.Hi), a.NaN || b.NaN }; }
// What a library routine, monotone up to its error, gives between its values at the two ends.
TInterval Widened(const TInterval& ends) { return Make(Below(ends.Lo), Above(ends.Hi)); }

// Every value of a rounded operation that is monotone in each operand lies between its values at
// the corners of the operand box.
template <std::uint16_t Code>
TInterval Corners(const TInterval& a, const TInterval& b)
{
    const L v[4] = { ValueOf<Code>(a.Lo, b.Lo), ValueOf<Code>(a.Lo, b.Hi), ValueOf<Code>(a.Hi, b.Lo), ValueOf<Code>(a.Hi, b.Hi) };
    // Infinite ends of operands that overflowed (inf - inf, inf / inf) tell nothing.
    if (std::any_of(v, v + 4, [](L x) { return std::isnan(x); }))
        return TInterval::Unknown();
    return Make(*std::min_element(v, v + 4), *std::max_element(v, v + 4));
}

bool HoldsZero(const TInterval& a) { return a.Lo <= 0 && a.Hi >= 0; }

// For a value that grows with |a|: between its values at the smallest and the largest |a|.
template <typename F>
TInterval EvenBound(const TInterval& a, F f)
{
    const L low = HoldsZero(a) ? 0.0L : std::min(std::fabs(a.Lo), std::fabs(a.Hi));
    const L high = std::max(std::fabs(a.Lo), std::fabs(a.Hi));
    return Make(f(low), f(high));
}

TInterval Div(const TInterval& a, const TInterval& b)
{
    if (HoldsZero(b))
        return Make(-Inf, Inf); // 0 where b is 0, anything where it is near
    return Corners<opDiv>(a, b);
}

TInterval Exp(const TInterval& a)
{
    return Make(std::max(0.0L, Below(std::exp(a.Lo))), Above(std::exp(a.Hi)));
}

// ln of the values of `a` above 0; those at or below 0 give 0.
TInterval Ln(const TInterval& a)
{
    if (a.Hi <= 0)
        return Make(0, 0);
    const L lowest = a.Lo > 0 ? a.Lo : std::numeric_limits<L>::denorm_min();
    const TInterval ln = Widened(Make(std::log(lowest), std::log(a.Hi)));
    return a.Lo > 0 ? ln : Hull(ln, Make(0, 0));
}

// Whether sin and cos over `a` may take every value from -1 to 1 as far as a bound can tell: ends
// from 2^62 on, where the value may be the one given from 2^63 on, or a turn apart.
bool WholeTurn(const TInterval& a) { return std::max(std::fabs(a.Lo), std::fabs(a.Hi)) >= 0x1p62L || a.Hi - a.Lo >= 6; }

// x rounded to a whole number, for |x| < 2^62: past 2^63 the sum's last bit is a unit, and the
// rounding to nearest does the rest. std::floor and std::ceil change the x87's rounding mode
// twice instead, which stalls it.
L Nearest(L x)
{
    constexpr L Shifter = 0x1.8p63L;
    return (x + Shifter) - Shifter;
}
L Floor(L x)
{
    const L n = Nearest(x);
    return n > x ? n - 1 : n;
}
L Ceil(L x)
{
    const L n = Nearest(x);
    return n < x ? n + 1 : n;
}

// The sine and the cosine at an end of a range, each within its Error of the true one: cheaper by
// far than the extended values, which a bound need not have, only hold. The end is the double d
// nearest to it plus a rest r, exact; sin(d + r) = sin d + r cos d within r^2, and likewise the
// cosine; the double routines err by less than a unit in their last bit, 2^-52 of their value, and
// the terms are taken as good to 2^-50 of their sizes.
struct TEndValue {
    L Value, Error;
};
struct TEndValues {
    TEndValue Sine, Cosine;
};
TEndValues EndValues(L end)
{
    const double d = static_cast<double>(end);
    const L r = end - d;
    double s, c;
    ::sincos(d, &s, &c);
    const L taylor = r * r + 0x1p-1000L;
    return { { s + r * c, (std::fabs(s) + std::fabs(r)) * 0x1p-50L + taylor },
        { c - r * s, (std::fabs(c) + std::fabs(r)) * 0x1p-50L + taylor } };
}

// sin (cos when `cosine`) over `a`, not a whole turn, whose ends give f0 and f1 (EndValues): between
// those values, widened by their errors and by the library's error at the points between, and 1 or
// -1 where a peak may lie between the ends.
TInterval SinCosBetween(const TInterval& a, bool cosine, const TEndValue& f0, const TEndValue& f1)
{
    const L limit = Above(1.0L);
    TInterval bound = Widened(Make(std::min(f0.Value - f0.Error, f1.Value - f1.Error),
        std::max(f0.Value + f0.Error, f1.Value + f1.Error)));
    bound = Make(std::max(bound.Lo, -limit), std::min(bound.Hi, limit));
    // The peaks lie at k pi (cos) or pi/2 + k pi (sin), 1 for even k, -1 for odd; the k of the ends
    // are taken a little wider than their rounding errors could make them.
    const L shift = cosine ? 0.0L : 0.5L;
    const L t0 = a.Lo / Pi - shift, t1 = a.Hi / Pi - shift;
    const L slack = 0x1p-40L * (1 + std::fabs(t0) + std::fabs(t1));
    const L first = Ceil(t0 - slack), last = Floor(t1 + slack);
    // Two peaks or more, far from 0 where the slack is wide: both 1 and -1.
    if (last - first >= 1)
        return Make(-limit, limit);
    for (L k = first; k <= last; ++k) {
        if (std::fmod(k, 2.0L) == 0)
            bound.Hi = limit;
        else
            bound.Lo = -limit;
    }
    return bound;
}

TInterval SinCos(const TInterval& a, bool cosine)
{
    if (WholeTurn(a))
        return Make(-Above(1.0L), Above(1.0L)); // holds 0, the value from 2^63 on, too
    const TEndValues lo = EndValues(a.Lo), hi = EndValues(a.Hi);
    return cosine ? SinCosBetween(a, true, lo.Cosine, hi.Cosine) : SinCosBetween(a, false, lo.Sine, hi.Sine);
}

TInterval Atan(const TInterval& a) { return Widened(Make(std::atan(a.Lo), std::atan(a.Hi))); }

// Rounded to nearest, as the four basic operations; 0 at and below 0.
TInterval Sqrt(const TInterval& a)
{
    if (a.Hi <= 0)
        return Make(0, 0);
    return Make(a.Lo > 0 ? std::sqrt(a.Lo) : 0, std::sqrt(a.Hi));
}

TInterval IntPower(const TInterval& a, const TInterval& b)
{
    if (b.Lo != b.Hi)
        return TInterval::Unknown(); // the exponent is always a constant
    const L e = b.Lo;
    const auto value = [e](L x) { return IntPowerValue(x, e); };
    const L n = std::trunc(std::fabs(e));
    if (n == 0)
        return Make(1, 1);
    const bool even = std::fmod(n, 2.0L) == 0;
    if (e >= 0)
        return even ? EvenBound(a, value) : Make(value(a.Lo), value(a.Hi));
    // 1 / a^n: monotone on each side of 0, unless a^n may come out 0, where the guard gives 0.
    const L nearest = std::min(std::fabs(a.Lo), std::fabs(a.Hi));
    if (HoldsZero(a) || WholePower(nearest, n >= 0x1p64L ? UINT64_MAX : static_cast<std::uint64_t>(n)) == 0)
        return Make(-Inf, Inf);
    return Span(value(a.Lo), value(a.Hi));
}

TInterval Ph(const TInterval& a)
{
    const auto turns = [](L x) { return (x / 2.0L) / Pi; };
    const auto whole = [](L t) { return std::fabs(t) < TwoToThe63 ? static_cast<L>(std::llrint(t)) : t; };
    const L t0 = turns(a.Lo), t1 = turns(a.Hi);
    // Between two ends with the same whole number of turns, (t - k) 2pi grows with a.
    if (std::fabs(t0) < TwoToThe63 && std::fabs(t1) < TwoToThe63 && whole(t0) == whole(t1))
        return Make(ValueOf<opPh>(a.Lo, 0), ValueOf<opPh>(a.Hi, 0));
    return Make(-Pi, Pi);
}

TInterval Fr(const TInterval& a)
{
    // a - trunc a is exact: within one whole number's stretch it is a minus that number.
    const L whole = std::trunc(a.Lo);
    if (whole == std::trunc(a.Hi))
        return Make(a.Lo - whole, a.Hi - whole);
    return Make(a.Lo < 0 ? -1 : 0, a.Hi > 0 ? 1 : 0);
}

// arcsin grows, arccos falls, on [-1, 1], as every rounded step of theirs does; outside they give 0.
TInterval ArcsinArccos(const TInterval& a, bool cosine)
{
    const L lo = std::max(a.Lo, -1.0L), hi = std::min(a.Hi, 1.0L);
    TInterval bound = Make(0, 0);
    if (lo <= hi) {
        const L v0 = cosine ? ValueOf<opArccos>(lo, 0) : ValueOf<opArcsin>(lo, 0);
        const L v1 = cosine ? ValueOf<opArccos>(hi, 0) : ValueOf<opArcsin>(hi, 0);
        bound = Widened(Span(v0, v1));
        if (a.Lo < -1 || a.Hi > 1)
            bound = Hull(bound, Make(0, 0));
    }
    return bound;
}

TInterval Arg(const TInterval& a, const TInterval& b)
{
    if (a.Lo > 0)
        return Atan(Div(b, a));
    const L limit = Above(Pi);
    if (a.Hi < 0) {
        const TInterval angle = Atan(Div(b, a));
        const TInterval up = Corners<opAdd>(angle, TInterval::Point(Pi));
        const TInterval down = Corners<opSub>(angle, TInterval::Point(Pi));
        if (b.Lo > 0)
            return up;
        if (b.Hi <= 0)
            return down;
        return Hull(up, down);
    }
    return Make(-limit, limit);
}

TInterval Tanh(const TInterval& a)
{
    const TInterval ea = Exp(a), en = Exp(Corners<opNeg>(a, a));
    // Where e^a or e^-a overflows, inf / inf gives NaN.
    if (ea.Hi == Inf || en.Hi == Inf)
        return { -1, 1, true };
    TInterval bound = Div(Corners<opSub>(ea, en), Corners<opAdd>(ea, en));
    // |e^a - e^-a| <= e^a + e^-a holds after rounding too.
    bound.Lo = std::max(bound.Lo, -1.0L);
    bound.Hi = std::min(bound.Hi, 1.0L);
    return bound;
}

TInterval FiniteBound(std::uint16_t code, const TInterval& a, const TInterval& b)
{
    const TInterval two = TInterval::Point(2);
    switch (code) {
    case opNeg: return Make(-a.Hi, -a.Lo);
    case opAdd: return Corners<opAdd>(a, b);
    case opSub: return Corners<opSub>(a, b);
    case opMul: return Corners<opMul>(a, b);
    case opDiv: return Div(a, b);
    case opIntPower: return IntPower(a, b);
    case opPower:
        if (a.Hi <= 0)
            return Make(0, 0);
        if (a.Lo > 0)
            return Exp(Corners<opMul>(b, Ln(a)));
        return Hull(Exp(Corners<opMul>(b, Ln(a))), Make(0, 0));
    case opCos: return SinCos(a, true);
    case opSin: return SinCos(a, false);
    case opExp: return Exp(a);
    case opLn: return Ln(a);
    case opSqrt: return Sqrt(a);
    case opArctan: return Atan(a);
    case opSquare: return EvenBound(a, [](L x) { return ValueOf<opSquare>(x, 0); });
    case opCube: return Make(ValueOf<opCube>(a.Lo, 0), ValueOf<opCube>(a.Hi, 0));
    case opFourth: return EvenBound(a, [](L x) { return ValueOf<opFourth>(x, 0); });
    case opAbs: return EvenBound(a, [](L x) { return x; });
    case opMax: return Make(std::max(a.Lo, b.Lo), std::max(a.Hi, b.Hi));
    case opMin: return Make(std::min(a.Lo, b.Lo), std::min(a.Hi, b.Hi));
    case opPh: return Ph(a);
    case opArg: return Arg(a, b);
    case opSinh: return Div(Corners<opSub>(Exp(a), Exp(Corners<opNeg>(a, a))), two);
    case opCosh: return Div(Corners<opAdd>(Exp(a), Exp(Corners<opNeg>(a, a))), two);
    case opR: return Sqrt(Corners<opAdd>(EvenBound(a, [](L x) { return x * x; }), EvenBound(b, [](L x) { return x * x; })));
    case opFr: return Fr(a);
    case opTan: {
        const TInterval c = SinCos(a, true);
        if (HoldsZero(c))
            return Make(-Inf, Inf);
        return Div(SinCos(a, false), c);
    }
    case opTanh: return Tanh(a);
    case opArcsin: return ArcsinArccos(a, false);
    case opArccos: return ArcsinArccos(a, true);
    default: return TInterval::Unknown();
    }
}

// The values of a code that gives 1 or 0 whatever its operands, NaN included.
TInterval TruthBound(std::uint16_t code, const TInterval& a, const TInterval& b)
{
    const bool nan = a.NaN || b.NaN;
    const auto truth = [](bool one, bool zero) { return Make(one ? 1 : 0, zero ? 0 : 1); };
    switch (code) {
    case opHeav: return truth(!a.NaN && a.Lo >= 0, a.Hi < 0);
    case opLt: return truth(!nan && a.Hi < b.Lo, a.Lo >= b.Hi);
    case opLe: return truth(!nan && a.Hi <= b.Lo, a.Lo > b.Hi);
    case opEq: {
        const bool apart = a.Hi < b.Lo || b.Hi < a.Lo;
        const bool same = a.Lo == a.Hi && b.Lo == b.Hi && a.Lo == b.Lo;
        return truth(same, !nan && apart);
    }
    case opNe: {
        const bool apart = a.Hi < b.Lo || b.Hi < a.Lo;
        const bool same = a.Lo == a.Hi && b.Lo == b.Hi && a.Lo == b.Lo;
        return truth(!nan && apart, same);
    }
    default: return Make(0, 1);
    }
}

} // namespace

TInterval TInterval::Point(long double v)
{
    if (std::isnan(v))
        return Unknown();
    return { v, v, false };
}

bool TInterval::Finite() const { return !NaN && std::isfinite(Lo) && std::isfinite(Hi); }

bool TInterval::Holds(long double v) const { return std::isnan(v) ? NaN : Lo <= v && v <= Hi; }

void SinAndCosBounds(const TInterval& a, TInterval& sine, TInterval& cosine)
{
    if (!a.Finite()) {
        sine = cosine = TInterval::Unknown();
        return;
    }
    if (WholeTurn(a)) {
        sine = cosine = SinCos(a, false);
        return;
    }
    const TEndValues lo = EndValues(a.Lo), hi = EndValues(a.Hi);
    const auto checked = [](const TInterval& bound) {
        return std::isnan(bound.Lo) || std::isnan(bound.Hi) ? TInterval::Unknown() : bound;
    };
    sine = checked(SinCosBetween(a, false, lo.Sine, hi.Sine));
    cosine = checked(SinCosBetween(a, true, lo.Cosine, hi.Cosine));
}

TInterval BoundOf(std::uint16_t code, const TInterval& a, const TInterval& b)
{
    if (code == opHeav || code == opLt || code == opLe || code == opEq || code == opNe)
        return TruthBound(code, a, b);
    if (!a.Finite() || (OpArity[code] == 2 && !b.Finite()))
        return TInterval::Unknown();
    const TInterval bound = FiniteBound(code, a, b);
    return std::isnan(bound.Lo) || std::isnan(bound.Hi) ? TInterval::Unknown() : bound;
}
