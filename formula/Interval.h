// Bounds of the values an operation gives for operands in given ranges, in the engine's own
// arithmetic: every extended value that ValueOf<code>(a, b) computes, for any a and b of the operand
// intervals, lies in the bound. So a bound of F over a box, the operations' bounds taken in the
// program's order, holds every value F takes at a point of the box, to the last bit.
//
// The four basic operations, square roots and the powers of whole exponents are rounded to nearest
// and monotone between the ends of their operands' ranges, so their bounds are their values at those
// ends. The library's exp, ln and arctan are not rounded correctly: their bounds are widened by far
// more than their error (a 2^-50 part of the value). Sines and cosines are bounded from the double
// routines' values at the doubles nearest to the ends, corrected to first order for what the ends
// lost in rounding to double, and widened by the double routines' error, by what the correction
// leaves out and by the library's error between the ends. The operations built from them
// (sinh, tan, the real power, ...) are bounded step by step, as they compute. The guards of division,
// ln, sqrt, the powers, arcsin and arccos add their fixed values where an operand range reaches
// their edge.
//
// An operand that may be infinite or NaN makes the bound Unknown(), which holds every value; so does
// a division whose divisor may be 0. Only the comparisons and heav bound every operand.
#pragma once

#include <cstdint>
#include <limits>

struct TInterval {
    long double Lo = 0, Hi = 0; // never NaN; -0 and +0 both lie in any interval that holds 0
    bool NaN = false;           // NaN is possible too

    static TInterval Point(long double v);
    static TInterval Unknown()
    {
        return { -std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::infinity(), true };
    }
    // No NaN and finite ends: the only operands whose operations get bounds of their own.
    bool Finite() const;
    bool Holds(long double v) const;
};

// The bound of ValueOf<code>(a, b) for a in `a` and b in `b` (b ignored by the codes of one operand).
// rn and rm, whose values come from the random generator, are Unknown().
TInterval BoundOf(std::uint16_t code, const TInterval& a, const TInterval& b);

// BoundOf(opSin, a, ...) and BoundOf(opCos, a, ...), the same bounds, with the sine and the cosine of
// each end made by one call.
void SinAndCosBounds(const TInterval& a, TInterval& sine, TInterval& cosine);
