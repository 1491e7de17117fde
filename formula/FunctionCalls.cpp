// The function-call forms of the recognizer: sixteen words of one argument and ten of two. A word
// must be followed at once by its parenthesised arguments, so no word can be read as the start of a
// longer one and the order of the tables changes no result.
#include "formula/OpCodes.h"
#include "formula/RecognizerRules.h"

#include <array>
#include <string_view>

namespace {

struct TFunctionWord {
    std::string_view Word;
    TOpCode Code;
};

// The shortest calls, "ln(x)" and "r(x,y)".
constexpr int ShortestOneArgCall = 5;
constexpr int ShortestTwoArgCall = 6;

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

constexpr std::array<TFunctionWord, 16> OneArgWords = { {
    { "cos", opCos }, { "sin", opSin }, { "exp", opExp }, { "ln", opLn }, { "arctan", opArctan },
    { "sqrt", opSqrt }, { "abs", opAbs }, { "heav", opHeav }, { "ph", opPh }, { "sinh", opSinh },
    { "cosh", opCosh }, { "fr", opFr }, { "tan", opTan }, { "tanh", opTanh }, { "arcsin", opArcsin },
    { "arccos", opArccos },
} };

constexpr std::array<TFunctionWord, 10> TwoArgWords = { {
    { "min", opMin }, { "max", opMax }, { "rn", opRn }, { "arg", opArg }, { "r", opR }, { "rm", opRm },
    { "lt", opLt }, { "le", opLe }, { "eq", opEq }, { "ne", opNe },
} };

} // namespace

// one-argument call := word call-argument, for the first word of the table that fits
bool TRecognizer::IsOneArgCall(int start, int length, TSplit& call)
{
    if (length < ShortestOneArgCall || !IsLowerLetter(At(start)) || At(start + length - 1) != ')')
        return false;
    return Remembered(oneArgCalls_, generation_, start, length, call,
        [&](TSplit& found) { return FindOneArgCall(start, length, found); });
}

bool TRecognizer::FindOneArgCall(int start, int length, TSplit& call)
{
    for (const TFunctionWord& w : OneArgWords) {
        const int k = static_cast<int>(w.Word.size());
        if (StartsWith(start, length, w.Word) && IsCallArgument(start + k, length - k, call)) {
            call.Code = static_cast<std::uint8_t>(w.Code);
            return true;
        }
    }
    return false;
}

// call-argument := "(" recognised ")"          -- the argument is the inside
bool TRecognizer::IsCallArgument(int start, int length, TSplit& argument)
{
    TRecognition inner;
    if (!IsParenthesised(start, length, inner))
        return false;
    argument.LeftStart = static_cast<std::uint8_t>(start + 1);
    argument.LeftLen = static_cast<std::uint8_t>(length - 2);
    return true;
}

// two-argument call := word "(" comma-split ")", for the first word of the table that fits
bool TRecognizer::IsTwoArgCall(int start, int length, TSplit& call)
{
    if (length < ShortestTwoArgCall || !IsLowerLetter(At(start)) || At(start + length - 1) != ')'
        || CommasIn(start, start + length - 1) == 0)
        return false;
    return Remembered(twoArgCalls_, generation_, start, length, call,
        [&](TSplit& found) { return FindTwoArgCall(start, length, found); });
}

bool TRecognizer::FindTwoArgCall(int start, int length, TSplit& call)
{
    for (const TFunctionWord& w : TwoArgWords) {
        const int k = static_cast<int>(w.Word.size());
        if (length < k + 2 || !StartsWith(start, length, w.Word) || At(start + k) != '('
            || At(start + length - 1) != ')')
            continue;
        if (SplitAtComma(start + k + 1, length - k - 2, call)) {
            call.Code = static_cast<std::uint8_t>(w.Code);
            return true;
        }
    }
    return false;
}

// comma-split := recognised "," recognised, at the first comma, from the left, where both sides
//                are recognised; a comma in the first position is passed over, one in the last
//                position ends the search.
bool TRecognizer::SplitAtComma(int start, int length, TSplit& arguments)
{
    if (length < 3 || CommasIn(start, start + length - 1) == 0)
        return false;
    return Remembered(commaSplits_, generation_, start, length, arguments,
        [&](TSplit& found) { return FindCommaSplit(start, length, found); });
}

bool TRecognizer::FindCommaSplit(int start, int length, TSplit& arguments)
{
    const int last = start + length - 1;
    for (int c = start; c <= last; ++c) {
        if (At(c) != ',' || c == start)
            continue;
        if (c == last)
            return false;
        TRecognition left, right;
        if (Recognize(start, c - start, left) && Recognize(c + 1, last - c, right)) {
            arguments.LeftStart = static_cast<std::uint8_t>(start);
            arguments.LeftLen = static_cast<std::uint8_t>(c - start);
            arguments.RightStart = static_cast<std::uint8_t>(c + 1);
            arguments.RightLen = static_cast<std::uint8_t>(last - c);
            return true;
        }
    }
    return false;
}
