#include "formula/Compiler.h"

#include "formula/OpCodes.h"
#include "formula/Random.h"
#include "formula/RecognizerRules.h"

#include <algorithm>
#include <memory>
#include <vector>

TFormulaOp* NewOp(std::uint16_t code)
{
    TFormulaOp* op = new TFormulaOp;
    op->Code = code;
    return op;
}

namespace {

// The work record of one node: its range, what the recognizer made of it, and where its value goes
// (operand Side of the operation in slot (Level, Index)).
struct TFormulaNode {
    std::uint8_t Start = 0;
    std::uint8_t Len = 0;
    TRecognition Form;
    int Level = 0;
    int Index = 0;
    int Side = 1;
};

// One compilation. Until Commit, it owns every record and cell it made for the list, and frees
// them when it goes, so that a failure at any point (a limit, or memory running out) leaks nothing.
class TCompilation {
public:
    TCompilation(TRecognizer& recognizer, long double* const (&varCells)[3], long double* const (&parCells)[6])
        : recognizer_(recognizer), varCells_(varCells), parCells_(parCells)
    {
    }
    ~TCompilation()
    {
        for (TFormulaOp* op : ops_)
            delete op;
        for (long double* cell : cells_)
            FreeValueCell(cell);
    }
    TCompilation(const TCompilation&) = delete;
    TCompilation& operator=(const TCompilation&) = delete;

    // Makes RootHolder in slot (0, 1) and walks the whole text from there; false when a limit is hit.
    bool Walk(std::uint8_t length)
    {
        slots_[0][1] = MakeOp(opVariable);
        TFormulaNode root = Child(1, length, 0, 1, 1);
        return Visit(root);
    }

    // Links the slots from the deepest level up and hands everything over to the caller.
    TFormulaOp* Commit(std::int32_t& opCount)
    {
        TFormulaOp* rootHolder = slots_[0][1];
        TFormulaOp* first = nullptr;
        opCount = 0;
        if (maxLevel_ == 0) {
            rootHolder->Res = rootHolder->Arg1;
            first = rootHolder;
        } else {
            TFormulaOp** link = &first;
            for (int level = maxLevel_; level >= 1; --level)
                for (int i = 1; i <= levelCount_[level]; ++i) {
                    *link = slots_[level][i];
                    link = &slots_[level][i]->Next;
                    ++opCount;
                }
            ops_.erase(std::find(ops_.begin(), ops_.end(), rootHolder));
            delete rootHolder; // its Arg1 is the root operation's result cell, which stays
        }
        ops_.clear();
        cells_.clear();
        return first;
    }

private:
    TFormulaOp* MakeOp(std::uint16_t code)
    {
        std::unique_ptr<TFormulaOp> op(NewOp(code));
        ops_.push_back(op.get());
        return op.release();
    }

    long double* MakeCell(long double value)
    {
        std::unique_ptr<long double, void (*)(long double*) noexcept> cell(NewValueCell(value), FreeValueCell);
        cells_.push_back(cell.get());
        return cell.release();
    }

    static TFormulaNode Child(std::uint8_t start, std::uint8_t length, int level, int index, int side)
    {
        TFormulaNode node;
        node.Start = start;
        node.Len = length;
        node.Level = level;
        node.Index = index;
        node.Side = side;
        return node;
    }

    // The slot for a new operation whose node sits at `level`: level + 1, at the next free index.
    bool NextSlot(int level, int& childLevel, int& childIndex) const
    {
        childLevel = level + 1;
        if (childLevel > MaxLevel)
            return false;
        childIndex = levelCount_[childLevel] + 1;
        return childIndex <= MaxSlotsPerLevel;
    }

    // Depth first, first operand before second. A leaf fills its consumer's operand slot; an
    // operation gets a record one level below its node, whose result cell fills that slot.
    bool Visit(TFormulaNode& node)
    {
        if (!recognizer_.Recognize(node.Start, node.Len, node.Form))
            return false; // an operand the parent's recognition accepted; cannot happen
        const TRecognition& f = node.Form;
        TFormulaOp* consumer = slots_[node.Level][node.Index];
        long double*& operand = node.Side == 1 ? consumer->Arg1 : consumer->Arg2;
        switch (f.Code) {
        case opVariable: operand = varCells_[f.VarIndex - 1]; break;
        case opConstant: operand = MakeCell(f.Value); break;
        case opParameter: operand = parCells_[f.ParIndex - 1]; break;
        case opRn:
        case opRm: SeedRandomFromClock(); break;
        default: break;
        }
        if (f.Arity == 0)
            return true;

        int level, index;
        if (!NextSlot(node.Level, level, index))
            return false;
        maxLevel_ = std::max(maxLevel_, level);
        TFormulaOp* op = MakeOp(f.Code);
        slots_[level][index] = op;
        op->Res = MakeCell(0.0L);
        operand = op->Res;
        if (f.Arity == 1)
            levelCount_[level] = index;

        TFormulaNode first = Child(f.LeftStart, f.LeftLen, level, index, 1);
        if (!Visit(first))
            return false;
        if (f.Arity == 1)
            return true;

        // The second operand goes to the same record; the first one's subtree made no record on
        // this level, so the slot check gives the same answer as before.
        int secondLevel, secondIndex;
        if (!NextSlot(node.Level, secondLevel, secondIndex))
            return false;
        levelCount_[level] = index;
        TFormulaNode second = Child(f.RightStart, f.RightLen, level, index, 2);
        return Visit(second);
    }

    TRecognizer& recognizer_;
    long double* const (&varCells_)[3];
    long double* const (&parCells_)[6];
    TFormulaOp* slots_[MaxLevel + 1][MaxSlotsPerLevel + 1] = {}; // OpSlots: [level][slot], from 1
    int levelCount_[MaxLevel + 1] = {};                           // LevelCount
    int maxLevel_ = 0;
    std::vector<TFormulaOp*> ops_;
    std::vector<long double*> cells_;
};

} // namespace

void CompileFormula(const TFormulaString& text, const TVarString& varLetters, const TParString& parLetters,
    TFormulaOp*& FirstOp, long double* (&VarCells)[3], long double* (&ParCells)[6], std::int32_t& OpCount,
    bool& Error)
{
    std::fill(std::begin(VarCells), std::end(VarCells), nullptr);
    std::fill(std::begin(ParCells), std::end(ParCells), nullptr);
    FirstOp = nullptr;
    Error = false;

    FormulaText = text;
    VarLetters = varLetters;
    ParLetters = parLetters;
    RemoveBlanks(FormulaText);
    TRecognizer& recognizer = TRecognizer::Current();
    recognizer.Forget();

    TRecognition whole;
    if (!recognizer.Recognize(1, static_cast<int>(FormulaText.Length()), whole)) {
        Error = true;
        return;
    }

    for (long double*& cell : VarCells)
        cell = NewValueCell(0.0L);
    for (long double*& cell : ParCells)
        cell = NewValueCell(0.0L);

    TCompilation compilation(recognizer, VarCells, ParCells);
    if (!compilation.Walk(static_cast<std::uint8_t>(FormulaText.Length()))) {
        Error = true;
        return;
    }
    FirstOp = compilation.Commit(OpCount);
}
