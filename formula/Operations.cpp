// The forty operation routines of the operation list. Each reads CurrentOp's cells and writes its Res
// cell through the value of its code (OperationValues.h); none raises. A costly routine remembers the
// operands of its last run and is skipped when they come again.
#include "formula/Operations.h"

#include "formula/Random.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr long double TwoToThe64 = 0x1p64L;

// The largest count of multiplications done one after another; above it the power is computed by
// repeated squaring, which takes about 2 log2 n multiplications instead of n - 1.
constexpr std::uint64_t MaxSequentialMultiplications = 1024;

inline long double A() { return *CurrentOp->Arg1; }
inline long double B() { return *CurrentOp->Arg2; }
inline void Result(long double value) { *CurrentOp->Res = value; }

// For a costly routine whose result depends on its operands alone: true when they are bit for bit
// those of its last run, whose result its cell still holds, since no other routine writes that cell;
// otherwise they are kept for the next run. Along a row of the grid most operands of x and y stay the
// same from one point to the next, so sin(x) or sqrt(x^2+y^2) is computed once a row, not once a
// point. The random routines draw at every run and never ask.
template <std::size_t Operands>
bool SameOperandsAsLastRun()
{
    TFormulaOp* const op = CurrentOp;
    unsigned char operands[2 * ExtendedBytes];
    std::memcpy(operands, op->Arg1, ExtendedBytes);
    if constexpr (Operands == 2)
        std::memcpy(operands + ExtendedBytes, op->Arg2, ExtendedBytes);
    if (op->HasRun && std::memcmp(operands, op->LastOperands, Operands * ExtendedBytes) == 0)
        return true;
    std::memcpy(op->LastOperands, operands, Operands * ExtendedBytes);
    op->HasRun = true;
    return false;
}

// The codes worth remembering: each of their runs costs a call of the mathematics library or, for
// opIntPower, possibly a long product.
constexpr bool Costly(std::uint16_t code)
{
    switch (code) {
    case opIntPower: case opPower: case opCos: case opSin: case opExp: case opLn: case opSqrt:
    case opArctan: case opPh: case opArg: case opSinh: case opCosh: case opR: case opTan: case opTanh:
    case opArcsin: case opArccos:
        return true;
    default:
        return false;
    }
}

void OpNothing() {}

// The routine of a code: its value of the operands in its cells. Only the codes of two operands read
// Arg2 (one-operand codes have none).
template <std::uint16_t Code>
void Routine()
{
    constexpr std::size_t operands = OpArity[Code];
    if constexpr (Costly(Code))
        if (SameOperandsAsLastRun<operands>())
            return;
    if constexpr (operands == 2)
        Result(ValueOf<Code>(A(), B()));
    else
        Result(ValueOf<Code>(A(), 0.0L));
}

// Each entry is set by its code's name, so that the table cannot drift out of the enum's order.
constexpr std::array<TOpProc, OpCodeCount> MakeOpRoutines()
{
    std::array<TOpProc, OpCodeCount> r {};
    // Leaves are never run; RootHolder (opVariable) runs for a formula of one leaf, with nothing to
    // do; opUnused is never produced.
    r[opVariable] = OpNothing;
    r[opConstant] = OpNothing;
    r[opParameter] = OpNothing;
    r[opUnused] = OpNothing;
    r[opNeg] = Routine<opNeg>;
    r[opAdd] = Routine<opAdd>;
    r[opSub] = Routine<opSub>;
    r[opMul] = Routine<opMul>;
    r[opDiv] = Routine<opDiv>;
    r[opIntPower] = Routine<opIntPower>;
    r[opPower] = Routine<opPower>;
    r[opCos] = Routine<opCos>;
    r[opSin] = Routine<opSin>;
    r[opExp] = Routine<opExp>;
    r[opLn] = Routine<opLn>;
    r[opSqrt] = Routine<opSqrt>;
    r[opArctan] = Routine<opArctan>;
    r[opSquare] = Routine<opSquare>;
    r[opCube] = Routine<opCube>;
    r[opFourth] = Routine<opFourth>;
    r[opAbs] = Routine<opAbs>;
    r[opMax] = Routine<opMax>;
    r[opMin] = Routine<opMin>;
    r[opHeav] = Routine<opHeav>;
    r[opPh] = Routine<opPh>;
    r[opRn] = Routine<opRn>;
    r[opArg] = Routine<opArg>;
    r[opSinh] = Routine<opSinh>;
    r[opCosh] = Routine<opCosh>;
    r[opR] = Routine<opR>;
    r[opRm] = Routine<opRm>;
    r[opFr] = Routine<opFr>;
    r[opLt] = Routine<opLt>;
    r[opEq] = Routine<opEq>;
    r[opLe] = Routine<opLe>;
    r[opNe] = Routine<opNe>;
    r[opTan] = Routine<opTan>;
    r[opTanh] = Routine<opTanh>;
    r[opArcsin] = Routine<opArcsin>;
    r[opArccos] = Routine<opArccos>;
    return r;
}

// Every code has a routine, and no routine but OpNothing serves two codes: a forgotten line leaves
// a null entry, a copied line a routine twice.
constexpr bool EveryCodeHasItsOwnRoutine(const std::array<TOpProc, OpCodeCount>& routines)
{
    for (std::size_t i = 0; i < routines.size(); ++i) {
        if (routines[i] == nullptr)
            return false;
        for (std::size_t j = i + 1; j < routines.size(); ++j)
            if (routines[j] == routines[i] && routines[i] != OpNothing)
                return false;
    }
    return true;
}

} // namespace

constexpr std::array<TOpProc, OpCodeCount> OpRoutines = MakeOpRoutines();
static_assert(OpRoutines.size() == OpCodeCount && EveryCodeHasItsOwnRoutine(OpRoutines));

long double WholePower(long double a, std::uint64_t n)
{
    if (n == 0)
        return 1.0L;
    if (n - 1 <= MaxSequentialMultiplications) {
        long double result = a;
        for (std::uint64_t i = 1; i < n; ++i)
            result = result * a;
        return result;
    }
    long double result = 1.0L;
    long double square = a;
    for (;;) {
        if (n & 1u)
            result = result * square;
        n >>= 1;
        if (n == 0)
            return result;
        square = square * square;
    }
}

long double IntPowerValue(long double a, long double b)
{
    if (std::isnan(b))
        return b;
    // The recognizer makes this code only for whole constants of the 64-bit range, whose magnitude
    // fits 64 unsigned bits; anything larger saturates.
    const long double magnitude = std::trunc(std::fabs(b));
    const std::uint64_t n = magnitude < TwoToThe64 ? static_cast<std::uint64_t>(magnitude) : UINT64_MAX;
    long double result = WholePower(a, n);
    if (!(b >= 0) && result != 0 && !std::isnan(result))
        result = 1.0L / result;
    return result;
}

// Within the 64-bit range this is the low word of the two's complement integer; beyond it the value
// is whole already and is reduced modulo 2^16 all the same; infinities and NaN give 0.
std::uint16_t LowWordOfRounded(long double v)
{
    if (!std::isfinite(v))
        return 0;
    long double m = std::fmod(std::nearbyint(v), 65536.0L);
    if (m < 0)
        m += 65536.0L;
    return static_cast<std::uint16_t>(m);
}
