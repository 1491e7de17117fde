// Inside the recognizer: the tests as methods of one object that remembers their answers. The free
// functions of Recognizer.h hand their calls to TRecognizer::Current(); the rules call each other
// directly, so that the check of the globals is made once per outside call, not once per test.
// Recognizer.cpp holds the rules of the core forms, FunctionCalls.cpp those of the calls.
#pragma once

#include "formula/Parsglb.h"
#include "formula/Recognizer.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <new>
#include <type_traits>
#include <vector>

// Operand ranges, code and precedence as the binary, negation and call tests report them.
struct TSplit {
    std::uint8_t LeftStart = 0;
    std::uint8_t LeftLen = 0;
    std::uint8_t RightStart = 0;
    std::uint8_t RightLen = 0;
    std::uint8_t Precedence = 0;
    std::uint8_t Code = 0;
};

// The remembered answers of one test, one entry per range. An entry counts only when it carries the
// current generation, so forgetting everything is a matter of counting up. The entries come from
// calloc: zero is "never", and pages that no range reaches are never touched.
template <typename TOutput>
class TMemo {
public:
    struct TEntry {
        std::uint32_t Generation;
        bool Ok;
        TOutput Out;
    };
    static_assert(std::is_trivially_copyable_v<TEntry>);

    TMemo() = default;
    ~TMemo() { std::free(entries_); }
    TMemo(const TMemo&) = delete;
    TMemo& operator=(const TMemo&) = delete;

    void Size(int textLength)
    {
        // Starts run from 1 to textLength + 1 (an empty range may start just past the end).
        stride_ = textLength + 1;
        const std::size_t needed = static_cast<std::size_t>(stride_ + 1) * static_cast<std::size_t>(stride_);
        if (capacity_ < needed) {
            void* grown = std::calloc(needed, sizeof(TEntry));
            if (grown == nullptr)
                throw std::bad_alloc();
            std::free(entries_);
            entries_ = static_cast<TEntry*>(grown);
            capacity_ = needed;
        }
    }
    void Clear()
    {
        for (std::size_t i = 0; i < capacity_; ++i)
            entries_[i].Generation = 0;
    }
    TEntry& At(int start, int length) { return entries_[static_cast<std::size_t>(start * stride_ + length)]; }

private:
    int stride_ = 1;
    std::size_t capacity_ = 0;
    TEntry* entries_ = nullptr;
};

// Looks the answer up, or finds it with `find` and keeps it for the rest of the generation. The
// entry stays where it is while `find` runs: the tables are sized before recognition starts.
template <typename TOutput, typename TFind>
bool Remembered(TMemo<TOutput>& memo, std::uint32_t generation, int start, int length, TOutput& out, TFind find)
{
    auto& entry = memo.At(start, length);
    if (entry.Generation != generation) {
        TOutput found {};
        entry.Ok = find(found);
        entry.Out = found;
        entry.Generation = generation;
    }
    out = entry.Out;
    return entry.Ok;
}

class TRecognizer {
public:
    // The recognizer for the globals as they stand now; it forgets its answers when they changed.
    static TRecognizer& Current();
    void Forget();

    // Whether (start, length) lies inside the current text (length 0 included).
    bool InText(int start, int length) const { return start >= 1 && length >= 0 && start + length - 1 <= length_; }

    bool Recognize(int start, int length, TRecognition& result);
    bool IsBalanced(int start, int length) const;
    bool IsParenthesised(int start, int length, TRecognition& result);
    bool IsConstant(int start, int length, long double& value);
    bool IsVariable(int start, int length, std::uint16_t& varIndex) const;
    bool IsParameter(int start, int length, std::uint16_t& parIndex) const;
    bool IsNegation(int start, int length, TSplit& operand);
    bool IsBinary(int start, int length, TSplit& split);
    bool IsOneArgCall(int start, int length, TSplit& call);
    bool IsCallArgument(int start, int length, TSplit& argument);
    bool IsTwoArgCall(int start, int length, TSplit& call);
    bool SplitAtComma(int start, int length, TSplit& arguments);

private:
    static constexpr std::uint8_t ClassKnown = 0x80;
    static constexpr std::uint8_t ClassSimple = 0x01;
    static constexpr std::uint8_t ClassNegation = 0x02;
    static constexpr int ClassPrecedenceShift = 2;
    static constexpr std::uint8_t ClassPrecedenceMask = 0x0C;

    struct TConstant {
        long double Value = 0;
    };

    bool Matches() const;
    void Begin();
    char At(int position) const { return text_[static_cast<std::size_t>(position - 1)]; }
    bool StartsWith(int start, int length, std::string_view word) const;
    // Operator characters (+ - * / ^) and commas at the positions first .. last.
    int OperatorsIn(int first, int last) const { return operators_[last] - operators_[first - 1]; }
    int CommasIn(int first, int last) const { return commas_[last] - commas_[first - 1]; }
    bool MayBeConstant(int start, int length) const;
    bool MayBeForm(int start, int length) const
    {
        return canStart_[static_cast<unsigned char>(At(start))] && canEnd_[static_cast<unsigned char>(At(start + length - 1))];
    }

    // The rules themselves; the public methods above remember what these find.
    bool FindRecognition(int start, int length, TRecognition& result);
    bool ReadConstant(int start, int length, long double& value) const;
    bool FindNegation(int start, int length, TSplit& operand);
    bool FindBinary(int start, int length, TSplit& split);
    bool FindOneArgCall(int start, int length, TSplit& call);
    bool FindTwoArgCall(int start, int length, TSplit& call);
    bool FindCommaSplit(int start, int length, TSplit& arguments);
    std::uint8_t OperandClass(int start, int length);
    bool IsLeftOperand(int start, int length, std::uint8_t precedence);
    bool IsRightOperand(int start, int length, std::uint8_t precedence);
    std::uint8_t PowerCode(int rightStart, int rightLength);

    // What the answers below were found for.
    TFormulaString text_;
    TVarString varLetters_;
    TParString parLetters_;
    char separator_ = '.';
    int length_ = 0;

    std::uint32_t generation_ = 0;
    std::vector<std::uint8_t> balanced_; // [start * (length_ + 1) + length]
    std::vector<std::uint8_t> operandClasses_; // [start * (length_ + 1) + length], 0 = not yet known
    std::array<bool, 256> canStart_ {};
    std::array<bool, 256> canEnd_ {};
    std::vector<int> operators_;          // [p]: operator characters at positions 1 .. p
    std::vector<int> commas_;             // [p]: commas at positions 1 .. p
    TMemo<TRecognition> recognitions_;
    TMemo<TConstant> constants_;
    TMemo<TSplit> negations_;
    TMemo<TSplit> binaries_;
    TMemo<TSplit> oneArgCalls_;
    TMemo<TSplit> twoArgCalls_;
    TMemo<TSplit> commaSplits_;
};
