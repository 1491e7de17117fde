// The program of a compiled formula that any number of threads share, read only: its operations
// name value slots instead of cells, and each thread evaluates it in slots of its own (TProgramState).
// Every operation computes through the same ValueOf as the operation list, so every value has the
// bits that TCompiledFormula::Evaluate gives.
//
// Each slot depends on a set of coordinates: a variable on its own, a constant or a parameter on
// none, a result on those of its operands. On a lattice walked with x outermost and z innermost, an
// operation that does not depend on z gives the same bits for every point of a row, and one that
// depends on one coordinate alone gives the same bits wherever that coordinate is the same: TProgramState
// runs each operation only when a coordinate it depends on changes, keeps tables of the operations of
// one coordinate along each axis, and runs what depends on z in tight loops over a row.
//
// Operations that compute the same code of the same operands are made once: every code but rn and
// rm depends on its operands alone, so the copies would only give the same bits again. Constants of
// the same bits share a slot for the same reason.
//
// Only for formulas that draw no random numbers: an operation is run fewer times than a plain
// evaluation would run it, and rn and rm draw at every run.
#pragma once

#include "formula/CompiledFormula.h"
#include "formula/Interval.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Coordinates as bits: x, y and z, the first, second and third variable of the formula.
using TCoordinateSet = std::uint8_t;
constexpr TCoordinateSet OnX = 1, OnY = 2, OnZ = 4, OnXYZ = 7;
constexpr TCoordinateSet On(int coordinate) { return static_cast<TCoordinateSet>(1u << coordinate); }

// One operation: the slots of its operands (-1 for an operand its code does not read), of its result,
// and the coordinates its value depends on.
//
// A sine and a cosine of the same operand slot are made by one call that reduces the argument once:
// the first of the two in the program also writes the other's value into slot `Also`, and the other
// has `ByPartner` set and is not run on its own. The evaluations of single points and the bounds pair
// them; a column computes each of the two by itself.
//
// `Store` is cleared only in the lists a thread state runs after a shift, for a result that only the
// next operation reads: it takes it from the register that holds it.
struct TProgramOp {
    std::int32_t A = -1, B = -1, Res = -1;
    std::uint16_t Code = 0;
    TCoordinateSet Depends = 0;
    std::int32_t Also = -1;
    bool ByPartner = false;
    bool Store = true;
};

class TFormulaProgram {
public:
    // The program of a successfully compiled formula that draws no random numbers (Exception
    // otherwise), with the values its parameter cells hold now.
    explicit TFormulaProgram(const TCompiledFormula& formula);

    // Slots 0, 1 and 2 hold x, y and z.
    static constexpr std::int32_t VariableSlot(int coordinate) { return coordinate; }

    std::size_t SlotCount() const { return initial_.size(); }
    // Every slot before a first run: constants and parameters hold their values, the rest 0.
    std::span<const long double> InitialSlots() const { return initial_; }
    // In an order where every operation comes after those whose results it reads; the last one
    // writes the result, unless the formula is a single leaf and has none.
    std::span<const TProgramOp> Ops() const { return ops_; }
    std::int32_t ResultSlot() const { return result_; }
    TCoordinateSet Depends(std::int32_t slot) const { return depends_[static_cast<std::size_t>(slot)]; }

    // The slots that depend on `coordinate` alone and that an operation depending on more reads, or
    // that hold the result: the values a table along that axis keeps.
    std::span<const std::int32_t> SingleCoordinateOutputs(int coordinate) const { return singleOutputs_[coordinate]; }

private:
    // Drops the operations and constants that repeat an earlier one, reading the earlier one's slot
    // where they were read; `parameters` are the parameters' slots, which are not constants. False,
    // and nothing changed, where some slot is written twice.
    bool ShareRepeats(const std::vector<std::int32_t>& parameters);
    // Pairs each sine with the cosine of the same operand (TProgramOp::Also), in a program whose
    // repeats are shared.
    void PairSinesWithCosines();

    std::vector<long double> initial_;
    std::vector<TCoordinateSet> depends_;
    std::vector<TProgramOp> ops_;
    std::int32_t result_ = 0;
    std::array<std::vector<std::int32_t>, 3> singleOutputs_;
};

// A point coordinate for TProgramState: its value, a double as every coordinate of the lattice and
// of a vertex is (F is evaluated at its extended widening), and when it is point `Point` of the
// axis's table, that index; -1 otherwise. A double is stored and read back at once without the wait
// that an extended value's store makes its loads take.
struct TCoordinate {
    double Value = 0;
    std::int32_t Point = -1;
};

// One thread's slots of a shared program, and the evaluations it runs on them.
class TProgramState {
public:
    explicit TProgramState(const TFormulaProgram& program);

    // F at (x, y, z), every operation run.
    long double Evaluate(double x, double y, double z);

    // Tables along an axis: the values of the operations that depend on that coordinate alone, at
    // each of `points` (widened to extended) and at each plus the derivative step h, computed in
    // extended precision as TExpress::DerivX does. Replaces the axis's earlier table.
    void Tabulate(int coordinate, std::span<const double> points);

    // F rounded to double at (x point xPoint, y point yPoint, z point q) for q from zFirst to zEnd - 1,
    // into out[0] onward: the operations that do not depend on z once, those that do in tight loops
    // along the row. x, y and z are taken from the tables (Tabulate).
    void EvaluateRow(std::int32_t xPoint, std::int32_t yPoint, std::int32_t zFirst, std::int32_t zEnd, double* out);

    // F at a point, running only the operations that depend on a coordinate whose bits differ from
    // those of the evaluation before, and taking those of one coordinate alone from its table where
    // the coordinate is a table point.
    long double EvaluateAt(const TCoordinate (&point)[3]);

    // A bound of F over the box of the three coordinate ranges: F at any point of the box, to the
    // last bit, lies in it (Interval.h).
    TInterval Bound(const TInterval (&box)[3]);

    // The three forward differences of TExpress::Gradient at `point` (double coordinates, with their
    // table points where they are ones), bit for bit: F at the point, then for each coordinate F with
    // that coordinate plus h, running only the operations that depend on it.
    void Gradient(const TCoordinate (&point)[3], double (&g)[3]);

private:
    struct TAxisTable {
        std::vector<double> Points;
        // Slot-major: output k of SingleCoordinateOutputs at point q is [k * Points.size() + q].
        std::vector<long double> Values, Shifted;
    };

    TCoordinateSet Depends(std::int32_t slot) const;
    // Runs the operations that depend on a coordinate of `changed` and on none outside `within`,
    // except those of one coordinate of `tabulated` alone, in program order, from a list made at the
    // first call with the three sets (MakeRunList). Gives the last result and its slot (RunList).
    [[gnu::always_inline]] long double RunOps(
        TCoordinateSet changed, TCoordinateSet tabulated, TCoordinateSet within, std::int32_t& lastSlot);
    void MakeRunList(TCoordinateSet changed, TCoordinateSet tabulated, TCoordinateSet within);
    static std::size_t RunListKey(TCoordinateSet changed, TCoordinateSet tabulated, TCoordinateSet within)
    {
        return static_cast<std::size_t>(changed | tabulated << 3 | within << 6);
    }
    void LoadFromTable(int coordinate, const std::vector<long double>& values, std::int32_t point, std::int32_t base);
    // Puts coordinate c of a point in its slot, and its table's values where it is a table point
    // (adding c to `tabulated`); gives On(c) when its bits differ from the point before, else 0.
    TCoordinateSet Load(const TCoordinate& coordinate, int c, TCoordinateSet& tabulated);
    // F with coordinate c of the point last evaluated moved to `value`, its table point `point` of the
    // shifted table (or -1), running in the scratch half only what depends on c.
    [[gnu::always_inline]] long double Shift(int coordinate, long double value, std::int32_t point);

    const TFormulaProgram& program_;
    // The program's slots and one more that holds 0.
    std::size_t n_;
    // Slots 0 to n - 1: the point last evaluated; n to 2n - 1: scratch for a shifted coordinate.
    std::vector<long double> slots_;
    // The program's operations that depend on some coordinate, those of one operand reading the slot
    // of 0 as b; and the same without those whose value a partner writes, which single points run.
    std::vector<TProgramOp> ops_, pointOps_;
    // The coordinates of the point whose values the first n slots hold, and which of them are valid.
    double last_[3] = {};
    TCoordinateSet valid_ = 0;
    std::array<TAxisTable, 3> tables_;
    // For each coordinate, the operations that depend on it with the slots they touch moved into the
    // scratch half where they depend on it too (those whose value a partner writes left out); and the
    // same without those of that coordinate alone, which a table point takes from its table.
    std::array<std::vector<TProgramOp>, 3> shifted_, shiftedBeyondTable_;
    // For each coordinate, the slot that holds F after a shift of it: in the scratch half where F
    // depends on it.
    std::array<std::int32_t, 3> shiftedResult_ {};
    // RunOps's lists by the three sets (RunListKey), and which of them are made.
    std::vector<std::vector<TProgramOp>> runLists_;
    std::vector<char> runListMade_;
    // The operations that depend on z, other than those of z alone, and for the row loops one column
    // of ChunkLength values for each slot they write.
    std::vector<TProgramOp> zOps_;
    std::vector<std::int32_t> column_;
    std::vector<long double> columns_;
    // For a slot kept in the tables of its one coordinate, its place k among that axis's outputs.
    std::vector<std::int32_t> outputIndex_;
    // The slots' bounds for Bound: the values of those that depend on no coordinate, the rest
    // filled in by each bound.
    std::vector<TInterval> bounds_;
};
