// The operation codes of the formula engine. The recognizer and the compiler assign them, the
// construction of a compiled formula binds each to its routine (Operations.cpp).
//
// a and b are the values in the operation's Arg1 and Arg2 cells; the result goes to its Res cell.
// Every routine gives a value for every input: the guarded cases yield fixed values, and the rest
// follows extended arithmetic with all floating-point exceptions masked.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum TOpCode : std::uint16_t {
    opVariable,   //      a variable leaf; as RootHolder: nothing (Res is the leaf's own cell)
    opConstant,   //      a constant leaf (number, Pi, pi); never an operation
    opParameter,  //      a parameter leaf; never an operation
    opUnused,     //      never produced; binds to the routine that does nothing
    opNeg,        // a    -a
    opAdd,        // a b  a + b
    opSub,        // a b  a - b
    opMul,        // a b  a * b
    opDiv,        // a b  0 if b = 0 or NaN; else a / b
    opIntPower,   // a b  a^b for a whole constant b: a product of |b| factors, then 1/result for b < 0
    opPower,      // a b  0 if a <= 0 or NaN; else exp(b * ln a)
    opCos,        // a    cos a; 0 if |a| >= 2^63
    opSin,        // a    sin a; 0 if |a| >= 2^63
    opExp,        // a    e^a
    opLn,         // a    0 if a <= 0 or NaN; else ln a
    opSqrt,       // a    0 if a <= 0 or NaN; else sqrt a
    opArctan,     // a    arctan a
    opSquare,     // a b  a * a (b is the exponent's constant, not read)
    opCube,       // a b  (a * a) * a
    opFourth,     // a b  ((a * a) * a) * a
    opAbs,        // a    |a|
    opMax,        // a b  b if b >= a; else a
    opMin,        // a b  b if a > b; else a
    opHeav,       // a    1 if a >= 0; else 0
    opPh,         // a    a reduced to [-pi, pi]
    opRn,         // a b  1 if an integer draw in [0, round a) equals round b; else 0
    opArg,        // a b  the angle of the point (a, b)
    opSinh,       // a    (e^a - e^-a) / 2
    opCosh,       // a    (e^a + e^-a) / 2
    opR,          // a b  sqrt(a * a + b * b)
    opRm,         // a b  a normal draw with mean a and standard deviation b (Box-Muller)
    opFr,         // a    a - trunc a
    opLt,         // a b  1 if a < b; else 0
    opEq,         // a b  1 if a = b or either is NaN; else 0
    opLe,         // a b  1 if a <= b; else 0
    opNe,         // a b  1 if a != b and neither is NaN; else 0
    opTan,        // a    sin a / cos a (both as above); 0 if that cosine is 0 or NaN
    opTanh,       // a    (e^a - e^-a) / (e^a + e^-a)
    opArcsin,     // a    arcsin a; 0 for |a| > 1
    opArccos,     // a    arccos a; 0 for |a| > 1 and for NaN
};

constexpr std::size_t OpCodeCount = 40;
static_assert(opArccos + 1 == OpCodeCount);

// The names of the codes, in code order, for listings and messages.
constexpr std::array<std::string_view, OpCodeCount> OpNames = {
    "opVariable", "opConstant", "opParameter", "opUnused", "opNeg", "opAdd", "opSub", "opMul", "opDiv",
    "opIntPower", "opPower", "opCos", "opSin", "opExp", "opLn", "opSqrt", "opArctan", "opSquare", "opCube",
    "opFourth", "opAbs", "opMax", "opMin", "opHeav", "opPh", "opRn", "opArg", "opSinh", "opCosh", "opR",
    "opRm", "opFr", "opLt", "opEq", "opLe", "opNe", "opTan", "opTanh", "opArcsin", "opArccos",
};
static_assert(OpNames.size() == OpCodeCount && OpNames[opArccos] == "opArccos");

// How many operand cells each code's routine reads. opSquare, opCube and opFourth carry the
// exponent's constant in Arg2 but read only a, so they count 1 here; the leaves and opUnused read
// nothing.
constexpr std::array<std::uint8_t, OpCodeCount> OpArity = {
    0, 0, 0, 0, 1, 2, 2, 2, 2, 2, // opVariable .. opIntPower
    2, 1, 1, 1, 1, 1, 1, 1, 1, 1, // opPower .. opFourth
    1, 2, 2, 1, 1, 2, 2, 1, 1, 2, // opAbs .. opR
    2, 1, 2, 2, 2, 2, 1, 1, 1, 1, // opRm .. opArccos
};
static_assert(OpArity.size() == OpCodeCount && OpArity[opR] == 2 && OpArity[opArccos] == 1);
