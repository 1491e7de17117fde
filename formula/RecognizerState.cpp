// The recognizer's globals, the answers it remembers for them, and the free functions through
// which the compiler and the tests enter it.
#include "formula/RecognizerRules.h"

#include "runtime/Convert.h"

#include <string_view>

TFormulaString FormulaText;
TVarString VarLetters;
TParString ParLetters;

TRecognizer& TRecognizer::Current()
{
    static TRecognizer recognizer;
    if (!recognizer.begun_ || !recognizer.Matches())
        recognizer.Begin();
    return recognizer;
}

void TRecognizer::Forget() { Begin(); }

bool TRecognizer::Matches() const
{
    return text_ == FormulaText && varLetters_ == VarLetters && parLetters_ == ParLetters
        && separator_ == DecimalSeparator();
}

void TRecognizer::Begin()
{
    begun_ = true;
    text_ = FormulaText;
    varLetters_ = VarLetters;
    parLetters_ = ParLetters;
    separator_ = DecimalSeparator();
    length_ = static_cast<int>(text_.Length());
    for (TRangeTable<TAnswer>* table :
        { &recognitions_, &constants_, &negations_, &oneArgCalls_, &twoArgCalls_, &commaSplits_ })
        table->Reset(length_);
    binaries_.Reset(length_);
    operandClasses_.Reset(length_);
    balanced_.Reset(length_);

    // The characters that a recognised range can begin and end with: those of the leaves, "(" and
    // ")", the signs and the exponent letters of numbers, the initials of the function words.
    canStart_.fill(false);
    canEnd_.fill(false);
    for (std::string_view letters : { varLetters_.View(), parLetters_.View() })
        for (char c : letters)
            canStart_[static_cast<unsigned char>(c)] = canEnd_[static_cast<unsigned char>(c)] = true;
    for (char c : std::string_view("0123456789"))
        canStart_[static_cast<unsigned char>(c)] = canEnd_[static_cast<unsigned char>(c)] = true;
    canStart_[static_cast<unsigned char>(separator_)] = canEnd_[static_cast<unsigned char>(separator_)] = true;
    for (char c : std::string_view("(+-Ppabcefhlmnrst"))
        canStart_[static_cast<unsigned char>(c)] = true;
    for (char c : std::string_view(")+-eEi"))
        canEnd_[static_cast<unsigned char>(c)] = true;

    operators_.assign(static_cast<std::size_t>(length_ + 1), 0);
    commas_.assign(static_cast<std::size_t>(length_ + 1), 0);
    for (int p = 1; p <= length_; ++p) {
        const char c = At(p);
        operators_[p] = operators_[p - 1] + (c == '+' || c == '-' || c == '*' || c == '/' || c == '^');
        commas_[p] = commas_[p - 1] + (c == ',');
    }

    // Balance of every range, one walk per start.
    for (int start = 1; start <= length_; ++start) {
        int depth = 0;
        for (int end = start; end <= length_ && depth >= 0; ++end) {
            depth += At(end) == '(' ? 1 : At(end) == ')' ? -1 : 0;
            balanced_(start, end - start + 1) = depth == 0;
        }
    }
}

void RemoveBlanks(TFormulaString& text)
{
    for (std::size_t i = text.View().find(' '); i != std::string_view::npos; i = text.View().find(' '))
        text.Delete(i);
}

void ForgetRecognitions() { TRecognizer::Current().Forget(); }

namespace {

// Unpacks a TSplit into the caller's variables.
bool Report(bool ok, const TSplit& s, std::uint8_t& leftStart, std::uint8_t& leftLen, std::uint8_t& rightStart,
    std::uint8_t& rightLen)
{
    if (ok)
        leftStart = s.LeftStart, leftLen = s.LeftLen, rightStart = s.RightStart, rightLen = s.RightLen;
    return ok;
}

} // namespace

void Recognize(std::uint8_t start, std::uint8_t length, TRecognition& result)
{
    TRecognizer& r = TRecognizer::Current();
    result.Ok = r.InText(start, length) && r.Recognize(start, length, result);
}

bool IsBalanced(std::uint8_t start, std::uint8_t length)
{
    TRecognizer& r = TRecognizer::Current();
    return r.InText(start, length) && r.IsBalanced(start, length);
}

bool IsParenthesised(std::uint8_t start, std::uint8_t length, TRecognition& result)
{
    TRecognizer& r = TRecognizer::Current();
    return r.InText(start, length) && r.IsParenthesised(start, length, result);
}

bool IsConstant(std::uint8_t start, std::uint8_t length, long double& value)
{
    TRecognizer& r = TRecognizer::Current();
    return r.InText(start, length) && r.IsConstant(start, length, value);
}

bool IsVariable(std::uint8_t start, std::uint8_t length, std::uint16_t& varIndex)
{
    TRecognizer& r = TRecognizer::Current();
    return r.InText(start, length) && r.IsVariable(start, length, varIndex);
}

bool IsParameter(std::uint8_t start, std::uint8_t length, std::uint16_t& parIndex)
{
    TRecognizer& r = TRecognizer::Current();
    return r.InText(start, length) && r.IsParameter(start, length, parIndex);
}

bool IsNegation(std::uint8_t start, std::uint8_t length, std::uint8_t& operandStart, std::uint8_t& operandLen)
{
    TRecognizer& r = TRecognizer::Current();
    TSplit s;
    std::uint8_t unused1, unused2;
    return Report(r.InText(start, length) && r.IsNegation(start, length, s), s, operandStart, operandLen, unused1,
        unused2);
}

bool IsBinary(std::uint8_t start, std::uint8_t length, std::uint8_t& leftStart, std::uint8_t& leftLen,
    std::uint8_t& rightStart, std::uint8_t& rightLen, std::uint8_t& precedence, std::uint8_t& code)
{
    TRecognizer& r = TRecognizer::Current();
    TSplit s;
    const bool ok = r.InText(start, length) && r.IsBinary(start, length, s);
    if (ok)
        precedence = s.Precedence, code = s.Code;
    return Report(ok, s, leftStart, leftLen, rightStart, rightLen);
}

bool IsOneArgCall(std::uint8_t start, std::uint8_t length, std::uint8_t& argStart, std::uint8_t& argLen, std::uint8_t& code)
{
    TRecognizer& r = TRecognizer::Current();
    TSplit s;
    std::uint8_t unused1, unused2;
    const bool ok = r.InText(start, length) && r.IsOneArgCall(start, length, s);
    if (ok)
        code = s.Code;
    return Report(ok, s, argStart, argLen, unused1, unused2);
}

bool IsCallArgument(std::uint8_t start, std::uint8_t length, std::uint8_t& argStart, std::uint8_t& argLen)
{
    TRecognizer& r = TRecognizer::Current();
    TSplit s;
    std::uint8_t unused1, unused2;
    return Report(r.InText(start, length) && r.IsCallArgument(start, length, s), s, argStart, argLen, unused1, unused2);
}

bool IsTwoArgCall(std::uint8_t start, std::uint8_t length, std::uint8_t& leftStart, std::uint8_t& leftLen,
    std::uint8_t& rightStart, std::uint8_t& rightLen, std::uint8_t& code)
{
    TRecognizer& r = TRecognizer::Current();
    TSplit s;
    const bool ok = r.InText(start, length) && r.IsTwoArgCall(start, length, s);
    if (ok)
        code = s.Code;
    return Report(ok, s, leftStart, leftLen, rightStart, rightLen);
}

bool SplitAtComma(std::uint8_t start, std::uint8_t length, std::uint8_t& leftStart, std::uint8_t& leftLen,
    std::uint8_t& rightStart, std::uint8_t& rightLen)
{
    TRecognizer& r = TRecognizer::Current();
    TSplit s;
    return Report(r.InText(start, length) && r.SplitAtComma(start, length, s), s, leftStart, leftLen, rightStart,
        rightLen);
}
