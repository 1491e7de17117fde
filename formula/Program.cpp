#include "formula/Program.h"

#include "formula/Express.h"
#include "formula/OperationValues.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// The values of a row computed at a time: columns of this many stay in the first-level cache.
constexpr std::size_t ChunkLength = 256;

using TColumnProc = void (*)(const long double* a, std::size_t aStep, const long double* b, std::size_t bStep,
    long double* result, std::size_t count);

// ValueOf along a column: result[i] from the i-th values of a and b, each advancing by its step (0 for
// a value that is the same along the whole column).
template <std::uint16_t Code>
void Column(const long double* a, std::size_t aStep, const long double* b, std::size_t bStep, long double* result,
    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, a += aStep, b += bStep)
        result[i] = ValueOf<Code>(*a, *b);
}

// The same for the operation that gives F, rounded to double as it goes out: the extended column
// would only be stored to be read back and rounded.
using TResultColumnProc = void (*)(const long double* a, std::size_t aStep, const long double* b, std::size_t bStep,
    double* result, std::size_t count);

template <std::uint16_t Code>
void ResultColumn(const long double* a, std::size_t aStep, const long double* b, std::size_t bStep, double* result,
    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, a += aStep, b += bStep)
        result[i] = static_cast<double>(ValueOf<Code>(*a, *b));
}

template <std::size_t... Codes>
constexpr std::array<TColumnProc, OpCodeCount> MakeColumnProcs(std::index_sequence<Codes...>)
{
    return { &Column<static_cast<std::uint16_t>(Codes)>... };
}

template <std::size_t... Codes>
constexpr std::array<TResultColumnProc, OpCodeCount> MakeResultColumnProcs(std::index_sequence<Codes...>)
{
    return { &ResultColumn<static_cast<std::uint16_t>(Codes)>... };
}

constexpr std::array<TColumnProc, OpCodeCount> ColumnProcs = MakeColumnProcs(std::make_index_sequence<OpCodeCount>());
constexpr std::array<TResultColumnProc, OpCodeCount> ResultColumnProcs
    = MakeResultColumnProcs(std::make_index_sequence<OpCodeCount>());

// A sine and a cosine of one operand. The lists of operations that Run goes through leave out those
// whose value a partner writes.
[[gnu::noinline]] void RunSineAndCosine(const TProgramOp& op, long double* s)
{
    long double sine, cosine;
    GuardedSinCos(s[op.A], sine, cosine);
    s[op.Res] = op.Code == opSin ? sine : cosine;
    s[op.Also] = op.Code == opSin ? cosine : sine;
}

// One operation on slots whose every operand is a slot: a code of one operand reads the state's
// slot of 0 as b. Inlined into each loop that runs operations: a call per operation costs more than
// most operations.
[[gnu::always_inline]] inline void Run(const TProgramOp& op, long double* s)
{
    if (op.Also >= 0) [[unlikely]]
        RunSineAndCosine(op, s);
    else
        s[op.Res] = ValueOfCode(op.Code, s[op.A], s[op.B]);
}

// The operations of a list in order. Each result is stored in its slot (where its Store is set),
// and the next operation takes an operand that is that result from the x87 register that holds it:
// an extended value loaded soon after it was stored waits for the store to reach the cache, longer
// than most operations take. The first may take slot `seedSlot`, just stored, from `seed` in the same
// way. Gives the last result and, in `lastSlot`, its slot: -1 where the list ends with a sine and
// cosine; the seed and its slot where it is empty.
[[gnu::always_inline]] inline long double RunList(std::span<const TProgramOp> ops, long double* s,
    std::int32_t& lastSlot, std::int32_t seedSlot = -1, long double seed = 0)
{
    long double last = seed;
    lastSlot = seedSlot;
    for (const TProgramOp& op : ops) {
        if (op.Also >= 0) [[unlikely]] {
            RunSineAndCosine(op, s);
            lastSlot = -1;
            continue;
        }
        const long double a = op.A == lastSlot ? last : s[op.A];
        const long double b = op.B == lastSlot ? last : s[op.B];
        last = ValueOfCode(op.Code, a, b);
        if (op.Store)
            s[op.Res] = last;
        lastSlot = op.Res;
    }
    return last;
}

// Clears Store where only the next operation of `list` reads the result, from the register
// (RunList), and the result is not F's (`result`): a sine and a cosine read their operand from its
// slot, and write both their results there whatever Store says.
void DropStoresOnlyTheNextReads(std::vector<TProgramOp>& list, std::int32_t result)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        TProgramOp& op = list[i];
        bool needed = op.Res == result || op.Also >= 0;
        for (std::size_t j = i + 1; j < list.size() && !needed; ++j) {
            const TProgramOp& later = list[j];
            needed = (later.A == op.Res || later.B == op.Res) && (j > i + 1 || later.Also >= 0);
        }
        op.Store = needed;
    }
}

bool SingleCoordinate(TCoordinateSet set) { return set != 0 && (set & (set - 1)) == 0; }

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, ExtendedBytes) == 0; }

} // namespace

// ---- TFormulaProgram ----

TFormulaProgram::TFormulaProgram(const TCompiledFormula& formula)
{
    if (formula.FirstOp == nullptr || formula.DrawsRandomNumbers())
        throw Exception("A shared program is made only of a compiled formula that draws no random numbers");
    std::unordered_map<const long double*, std::int32_t> slotOf;
    const auto slot = [&](const long double* cell) {
        const auto [place, added] = slotOf.try_emplace(cell, static_cast<std::int32_t>(initial_.size()));
        if (added) {
            initial_.push_back(*cell);
            depends_.push_back(0);
        }
        return place->second;
    };
    for (int c = 0; c < 3; ++c) {
        slot(formula.VarCells[c]);
        initial_[static_cast<std::size_t>(c)] = 0;
        depends_[static_cast<std::size_t>(c)] = On(c);
    }
    std::vector<std::int32_t> parameters;
    for (const long double* cell : formula.ParCells)
        parameters.push_back(slot(cell));

    for (const TFormulaOp* op = formula.FirstOp; op != nullptr; op = op->Next) {
        // A RootHolder leaves its leaf where it is: the leaf is the result.
        if (op->Code <= opUnused) {
            result_ = slot(op->Arg1);
            continue;
        }
        TProgramOp p;
        p.Code = op->Code;
        p.A = slot(op->Arg1);
        if (OpArity[op->Code] == 2)
            p.B = slot(op->Arg2);
        p.Res = slot(op->Res);
        p.Depends = depends_[static_cast<std::size_t>(p.A)] | (p.B >= 0 ? depends_[static_cast<std::size_t>(p.B)] : 0);
        depends_[static_cast<std::size_t>(p.Res)] = p.Depends;
        result_ = p.Res;
        ops_.push_back(p);
    }
    if (ShareRepeats(parameters))
        PairSinesWithCosines();

    // A slot of one coordinate goes into that axis's tables when something of more coordinates reads
    // it, or when it is the result.
    std::vector<char> output(initial_.size(), 0);
    output[static_cast<std::size_t>(result_)] = 1;
    for (const TProgramOp& op : ops_)
        for (const std::int32_t operand : { op.A, op.B })
            if (operand >= 0 && depends_[static_cast<std::size_t>(operand)] != op.Depends)
                output[static_cast<std::size_t>(operand)] = 1;
    for (std::size_t s = 0; s < initial_.size(); ++s)
        if (output[s] && SingleCoordinate(depends_[s]))
            for (int c = 0; c < 3; ++c)
                if (depends_[s] == On(c))
                    singleOutputs_[c].push_back(static_cast<std::int32_t>(s));
}

bool TFormulaProgram::ShareRepeats(const std::vector<std::int32_t>& parameters)
{
    // A slot that two operations write does not hold one value; the compiler gives every operation
    // a cell of its own, and a program where that is not so is left as it is.
    std::vector<char> written(initial_.size(), 0);
    for (const TProgramOp& op : ops_)
        if (written[static_cast<std::size_t>(op.Res)]++ != 0)
            return false;

    std::vector<std::int32_t> shared(initial_.size());
    for (std::size_t s = 0; s < shared.size(); ++s)
        shared[s] = static_cast<std::int32_t>(s);
    std::vector<char> constant(initial_.size(), 1);
    for (int c = 0; c < 3; ++c)
        constant[static_cast<std::size_t>(VariableSlot(c))] = 0;
    for (const std::int32_t p : parameters)
        constant[static_cast<std::size_t>(p)] = 0;
    // A formula of at most 255 characters holds few constants: each is compared with those before.
    std::vector<std::int32_t> constants;
    for (std::size_t s = 0; s < initial_.size(); ++s) {
        if (!constant[s] || written[s])
            continue;
        const auto same = std::find_if(constants.begin(), constants.end(),
            [&](std::int32_t c) { return SameBits(initial_[static_cast<std::size_t>(c)], initial_[s]); });
        if (same != constants.end())
            shared[s] = *same;
        else
            constants.push_back(static_cast<std::int32_t>(s));
    }

    struct TOpKey {
        std::uint16_t Code;
        std::int32_t A, B;
        bool operator==(const TOpKey&) const = default;
    };
    struct TOpKeyHash {
        std::size_t operator()(const TOpKey& k) const
        {
            return (static_cast<std::size_t>(k.Code) * 0x9E3779B97F4A7C15u) ^ (static_cast<std::size_t>(k.A) << 20)
                ^ static_cast<std::size_t>(k.B + 1);
        }
    };
    std::unordered_map<TOpKey, std::int32_t, TOpKeyHash> made;
    std::vector<TProgramOp> kept;
    for (TProgramOp op : ops_) {
        op.A = shared[static_cast<std::size_t>(op.A)];
        if (op.B >= 0)
            op.B = shared[static_cast<std::size_t>(op.B)];
        const auto [earlier, added] = made.try_emplace(TOpKey { op.Code, op.A, op.B }, op.Res);
        if (added)
            kept.push_back(op);
        else
            shared[static_cast<std::size_t>(op.Res)] = earlier->second;
    }
    ops_ = std::move(kept);
    result_ = shared[static_cast<std::size_t>(result_)];
    return true;
}

void TFormulaProgram::PairSinesWithCosines()
{
    // After ShareRepeats there is at most one sine and one cosine of each operand slot.
    std::unordered_map<std::int32_t, std::size_t> firstOf;
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        TProgramOp& op = ops_[i];
        if (op.Code != opSin && op.Code != opCos)
            continue;
        const auto [first, added] = firstOf.try_emplace(op.A, i);
        if (added || ops_[first->second].Code == op.Code)
            continue;
        ops_[first->second].Also = op.Res;
        op.ByPartner = true;
    }
}

// ---- TProgramState ----

TProgramState::TProgramState(const TFormulaProgram& program)
    : program_(program), n_(program.SlotCount() + 1), slots_(2 * (program.SlotCount() + 1))
{
    // The last slot of each half holds the 0 that codes of one operand are given as b.
    const std::span<const long double> initial = program.InitialSlots();
    std::copy(initial.begin(), initial.end(), slots_.begin());
    std::copy(initial.begin(), initial.end(), slots_.begin() + static_cast<std::ptrdiff_t>(n_));
    const auto n = static_cast<std::int32_t>(n_);
    const std::int32_t zero = n - 1;
    for (TProgramOp op : program.Ops()) {
        if (op.B < 0)
            op.B = zero;
        // What depends on no coordinate is the same at every point: run once here.
        if (op.Depends == 0) {
            if (!op.ByPartner)
                Run(op, slots_.data());
        } else {
            ops_.push_back(op);
            if (!op.ByPartner)
                pointOps_.push_back(op);
        }
        for (int c = 0; c < 3; ++c) {
            if ((op.Depends & On(c)) == 0 || op.ByPartner)
                continue;
            TProgramOp moved = op;
            for (std::int32_t* operand : { &moved.A, &moved.B })
                if ((Depends(*operand) & On(c)) != 0)
                    *operand += n;
            moved.Res += n;
            if (moved.Also >= 0)
                moved.Also += n;
            shifted_[c].push_back(moved);
            if (op.Depends != On(c))
                shiftedBeyondTable_[c].push_back(moved);
        }
        if ((op.Depends & OnZ) != 0 && op.Depends != OnZ)
            zOps_.push_back(op);
    }
    // After a shift, the slots of the scratch half are read only by the list of that shift and, for
    // F's, by Shift.
    for (int c = 0; c < 3; ++c) {
        const std::int32_t result = program.ResultSlot();
        shiftedResult_[static_cast<std::size_t>(c)] = (program.Depends(result) & On(c)) != 0 ? n + result : result;
        DropStoresOnlyTheNextReads(shifted_[static_cast<std::size_t>(c)], shiftedResult_[static_cast<std::size_t>(c)]);
        DropStoresOnlyTheNextReads(shiftedBeyondTable_[static_cast<std::size_t>(c)], shiftedResult_[static_cast<std::size_t>(c)]);
    }
    runLists_.resize(std::size_t { 1 } << 9);
    runListMade_.assign(runLists_.size(), 0);
    column_.assign(n_, -1);
    std::int32_t columns = 0;
    for (const TProgramOp& op : zOps_)
        if (std::int32_t& column = column_[static_cast<std::size_t>(op.Res)]; column < 0)
            column = columns++;
    columns_.resize(static_cast<std::size_t>(columns) * ChunkLength);
    bounds_.resize(n_);
    for (std::size_t slot = 0; slot < n_; ++slot)
        bounds_[slot] = TInterval::Point(slots_[slot]);
    outputIndex_.assign(n_, -1);
    for (int c = 0; c < 3; ++c) {
        const std::span<const std::int32_t> outputs = program.SingleCoordinateOutputs(c);
        for (std::size_t k = 0; k < outputs.size(); ++k)
            outputIndex_[static_cast<std::size_t>(outputs[k])] = static_cast<std::int32_t>(k);
    }
}

TCoordinateSet TProgramState::Depends(std::int32_t slot) const
{
    return slot < static_cast<std::int32_t>(program_.SlotCount()) ? program_.Depends(slot) : 0;
}

void TProgramState::MakeRunList(TCoordinateSet changed, TCoordinateSet tabulated, TCoordinateSet within)
{
    const std::size_t key = RunListKey(changed, tabulated, within);
    for (const TProgramOp& op : pointOps_)
        if ((op.Depends & changed) != 0 && (op.Depends & ~within) == 0
            && !(SingleCoordinate(op.Depends) && (op.Depends & tabulated) != 0))
            runLists_[key].push_back(op);
    runListMade_[key] = 1;
}

inline long double TProgramState::RunOps(
    TCoordinateSet changed, TCoordinateSet tabulated, TCoordinateSet within, std::int32_t& lastSlot)
{
    const std::size_t key = RunListKey(changed, tabulated, within);
    if (!runListMade_[key]) [[unlikely]]
        MakeRunList(changed, tabulated, within);
    return RunList(runLists_[key], slots_.data(), lastSlot);
}

void TProgramState::LoadFromTable(
    int coordinate, const std::vector<long double>& values, std::int32_t point, std::int32_t base)
{
    const std::span<const std::int32_t> outputs = program_.SingleCoordinateOutputs(coordinate);
    const std::size_t count = tables_[coordinate].Points.size();
    for (std::size_t k = 0; k < outputs.size(); ++k)
        slots_[static_cast<std::size_t>(base + outputs[k])] = values[k * count + static_cast<std::size_t>(point)];
}

TCoordinateSet TProgramState::Load(const TCoordinate& coordinate, int c, TCoordinateSet& tabulated)
{
    if ((valid_ & On(c)) != 0 && std::memcmp(&coordinate.Value, &last_[c], sizeof(double)) == 0)
        return 0;
    last_[c] = coordinate.Value;
    slots_[static_cast<std::size_t>(TFormulaProgram::VariableSlot(c))] = static_cast<long double>(coordinate.Value);
    if (coordinate.Point >= 0) {
        LoadFromTable(c, tables_[c].Values, coordinate.Point, 0);
        tabulated |= On(c);
    }
    return On(c);
}

long double TProgramState::Evaluate(double x, double y, double z)
{
    const TCoordinate point[3] = { { x, -1 }, { y, -1 }, { z, -1 } };
    valid_ = 0;
    return EvaluateAt(point);
}

long double TProgramState::EvaluateAt(const TCoordinate (&point)[3])
{
    TCoordinateSet changed = 0, tabulated = 0;
    for (int c = 0; c < 3; ++c)
        changed |= Load(point[c], c, tabulated);
    std::int32_t lastSlot = -1;
    const long double last = RunOps(changed, tabulated, OnXYZ, lastSlot);
    valid_ = OnXYZ;
    const std::int32_t result = program_.ResultSlot();
    return lastSlot == result ? last : slots_[static_cast<std::size_t>(result)];
}

void TProgramState::Tabulate(int coordinate, std::span<const double> points)
{
    TAxisTable& table = tables_[coordinate];
    const std::span<const std::int32_t> outputs = program_.SingleCoordinateOutputs(coordinate);
    const std::size_t count = points.size();
    table.Points.assign(points.begin(), points.end());
    table.Values.resize(outputs.size() * count);
    table.Shifted.resize(outputs.size() * count);
    long double* const s = slots_.data();
    const auto run = [&](long double value, std::vector<long double>& values, std::size_t q) {
        s[TFormulaProgram::VariableSlot(coordinate)] = value;
        for (const TProgramOp& op : pointOps_)
            if (op.Depends == On(coordinate))
                Run(op, s);
        for (std::size_t k = 0; k < outputs.size(); ++k)
            values[k * count + q] = s[outputs[k]];
    };
    for (std::size_t q = 0; q < count; ++q) {
        run(static_cast<long double>(points[q]), table.Values, q);
        // As TExpress::DerivX forms x + h: in extended precision, not rounded to double.
        run(static_cast<long double>(points[q]) + TExpress::DerivativeStep, table.Shifted, q);
    }
    valid_ &= static_cast<TCoordinateSet>(~On(coordinate));
}

void TProgramState::EvaluateRow(std::int32_t xPoint, std::int32_t yPoint, std::int32_t zFirst, std::int32_t zEnd, double* out)
{
    // The operations of x and y alone, once for the row.
    TCoordinateSet changed = 0, tabulated = 0;
    const std::int32_t points[2] = { xPoint, yPoint };
    for (int c = 0; c < 2; ++c)
        changed |= Load({ tables_[c].Points[static_cast<std::size_t>(points[c])], points[c] }, c, tabulated);
    std::int32_t lastSlot = -1;
    RunOps(changed, tabulated, OnX | OnY, lastSlot);
    // The slots of z hold whatever the point evaluated last left; the row loops leave them alone.
    valid_ = static_cast<TCoordinateSet>((valid_ | OnX | OnY) & ~OnZ);

    const long double* const s = slots_.data();
    const std::int32_t result = program_.ResultSlot();
    const TCoordinateSet resultDepends = program_.Depends(result);
    const TAxisTable& zs = tables_[2];
    const std::size_t zCount = zs.Points.size();
    // Where a slot's values along the chunk from z point q0 on lie, and how far apart: the same slot
    // all along for what does not depend on z, the z table for what depends on z alone, a column for
    // the rest.
    const auto operand = [&](std::int32_t slot, std::size_t q0, std::size_t& step) -> const long double* {
        const TCoordinateSet d = Depends(slot);
        step = (d & OnZ) != 0 ? 1 : 0;
        if (step == 0)
            return &s[slot];
        if (d == OnZ)
            return &zs.Values[static_cast<std::size_t>(outputIndex_[static_cast<std::size_t>(slot)]) * zCount + q0];
        return &columns_[static_cast<std::size_t>(column_[static_cast<std::size_t>(slot)]) * ChunkLength];
    };
    for (std::int32_t q0 = zFirst; q0 < zEnd; q0 += static_cast<std::int32_t>(ChunkLength)) {
        const std::size_t count = std::min<std::size_t>(ChunkLength, static_cast<std::size_t>(zEnd - q0));
        const auto at = static_cast<std::size_t>(q0);
        double* const chunkOut = out + (q0 - zFirst);
        if ((resultDepends & OnZ) == 0) {
            std::fill(chunkOut, chunkOut + count, static_cast<double>(s[result]));
            continue;
        }
        // The last operation gives F where F depends on z and on more: its values go straight out.
        const bool lastGivesResult = !zOps_.empty() && zOps_.back().Res == result;
        for (const TProgramOp& op : zOps_) {
            std::size_t aStep = 0, bStep = 0;
            const long double* a = operand(op.A, at, aStep);
            const long double* b = operand(op.B, at, bStep);
            if (lastGivesResult && &op == &zOps_.back()) {
                ResultColumnProcs[op.Code](a, aStep, b, bStep, chunkOut, count);
                break;
            }
            long double* r = &columns_[static_cast<std::size_t>(column_[static_cast<std::size_t>(op.Res)]) * ChunkLength];
            ColumnProcs[op.Code](a, aStep, b, bStep, r, count);
        }
        if (lastGivesResult)
            continue;
        std::size_t step = 0;
        const long double* values = operand(result, at, step);
        for (std::size_t i = 0; i < count; ++i)
            chunkOut[i] = static_cast<double>(values[i]);
    }
}

inline long double TProgramState::Shift(int coordinate, long double value, std::int32_t point)
{
    const auto n = static_cast<std::int32_t>(n_);
    long double* const s = slots_.data();
    s[n + TFormulaProgram::VariableSlot(coordinate)] = value;
    long double last;
    std::int32_t lastSlot = -1;
    if (point >= 0) {
        LoadFromTable(coordinate, tables_[coordinate].Shifted, point, n);
        last = RunList(shiftedBeyondTable_[coordinate], s, lastSlot);
    } else {
        last = RunList(shifted_[coordinate], s, lastSlot, n + TFormulaProgram::VariableSlot(coordinate), value);
    }
    const std::int32_t result = shiftedResult_[static_cast<std::size_t>(coordinate)];
    return lastSlot == result ? last : s[result];
}

TInterval TProgramState::Bound(const TInterval (&box)[3])
{
    for (int c = 0; c < 3; ++c)
        bounds_[static_cast<std::size_t>(TFormulaProgram::VariableSlot(c))] = box[c];
    for (const TProgramOp& op : ops_) {
        TInterval& result = bounds_[static_cast<std::size_t>(op.Res)];
        const TInterval& a = bounds_[static_cast<std::size_t>(op.A)];
        if (op.Also >= 0) {
            // A sine and a cosine of one operand: its partner's bound is written here too.
            TInterval& partner = bounds_[static_cast<std::size_t>(op.Also)];
            if (op.Code == opSin)
                SinAndCosBounds(a, result, partner);
            else
                SinAndCosBounds(a, partner, result);
        } else if (!op.ByPartner) {
            result = BoundOf(op.Code, a, bounds_[static_cast<std::size_t>(op.B)]);
        }
    }
    return bounds_[static_cast<std::size_t>(program_.ResultSlot())];
}

void TProgramState::Gradient(const TCoordinate (&point)[3], double (&g)[3])
{
    const long double f0 = EvaluateAt(point);
    // In the order of TExpress::Gradient, though without random draws the order changes nothing.
    for (const int c : { 2, 0, 1 })
        g[c] = ForwardDifference(
            Shift(c, static_cast<long double>(point[c].Value) + TExpress::DerivativeStep, point[c].Point), f0);
}
