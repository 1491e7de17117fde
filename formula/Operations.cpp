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

// A routine and the code it computes (NothingCode for OpNothing, -1 for an entry never set). The
// table's check reads the codes: with the sanitizers, the compiler does not take a function's
// address as known to be non-null in a constant expression.
struct TRoutineEntry {
    TOpProc Proc = nullptr;
    int Code = -1;
};
constexpr int NothingCode = -2;
constexpr TRoutineEntry Nothing { OpNothing, NothingCode };

template <std::uint16_t Code>
constexpr TRoutineEntry RoutineEntry()
{
    return { Routine<Code>, Code };
}

// Each entry is set by its code's name, so that the table cannot drift out of the enum's order.
constexpr std::array<TRoutineEntry, OpCodeCount> MakeOpRoutines()
{
    std::array<TRoutineEntry, OpCodeCount> r {};
    // Leaves are never run; RootHolder (opVariable) runs for a formula of one leaf, with nothing to
    // do; opUnused is never produced.
    r[opVariable] = Nothing;
    r[opConstant] = Nothing;
    r[opParameter] = Nothing;
    r[opUnused] = Nothing;
    r[opNeg] = RoutineEntry<opNeg>();
    r[opAdd] = RoutineEntry<opAdd>();
    r[opSub] = RoutineEntry<opSub>();
    r[opMul] = RoutineEntry<opMul>();
    r[opDiv] = RoutineEntry<opDiv>();
    r[opIntPower] = RoutineEntry<opIntPower>();
    r[opPower] = RoutineEntry<opPower>();
    r[opCos] = RoutineEntry<opCos>();
    r[opSin] = RoutineEntry<opSin>();
    r[opExp] = RoutineEntry<opExp>();
    r[opLn] = RoutineEntry<opLn>();
    r[opSqrt] = RoutineEntry<opSqrt>();
    r[opArctan] = RoutineEntry<opArctan>();
    r[opSquare] = RoutineEntry<opSquare>();
    r[opCube] = RoutineEntry<opCube>();
    r[opFourth] = RoutineEntry<opFourth>();
    r[opAbs] = RoutineEntry<opAbs>();
    r[opMax] = RoutineEntry<opMax>();
    r[opMin] = RoutineEntry<opMin>();
    r[opHeav] = RoutineEntry<opHeav>();
    r[opPh] = RoutineEntry<opPh>();
    r[opRn] = RoutineEntry<opRn>();
    r[opArg] = RoutineEntry<opArg>();
    r[opSinh] = RoutineEntry<opSinh>();
    r[opCosh] = RoutineEntry<opCosh>();
    r[opR] = RoutineEntry<opR>();
    r[opRm] = RoutineEntry<opRm>();
    r[opFr] = RoutineEntry<opFr>();
    r[opLt] = RoutineEntry<opLt>();
    r[opEq] = RoutineEntry<opEq>();
    r[opLe] = RoutineEntry<opLe>();
    r[opNe] = RoutineEntry<opNe>();
    r[opTan] = RoutineEntry<opTan>();
    r[opTanh] = RoutineEntry<opTanh>();
    r[opArcsin] = RoutineEntry<opArcsin>();
    r[opArccos] = RoutineEntry<opArccos>();
    return r;
}

// Every code has a routine, and no routine but OpNothing serves two codes: a forgotten line leaves
// an entry never set, a copied line a routine under another code's name.
constexpr bool EveryCodeHasItsOwnRoutine(const std::array<TRoutineEntry, OpCodeCount>& routines)
{
    for (std::size_t i = 0; i < routines.size(); ++i)
        if (routines[i].Code != NothingCode && routines[i].Code != static_cast<int>(i))
            return false;
    return true;
}

constexpr std::array<TRoutineEntry, OpCodeCount> RoutineEntries = MakeOpRoutines();
static_assert(RoutineEntries.size() == OpCodeCount && EveryCodeHasItsOwnRoutine(RoutineEntries));

constexpr std::array<TOpProc, OpCodeCount> Procs(const std::array<TRoutineEntry, OpCodeCount>& entries)
{
    std::array<TOpProc, OpCodeCount> procs {};
    for (std::size_t i = 0; i < entries.size(); ++i)
        procs[i] = entries[i].Proc;
    return procs;
}

} // namespace

constexpr std::array<TOpProc, OpCodeCount> OpRoutines = Procs(RoutineEntries);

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
