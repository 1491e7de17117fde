#include "formula/Notation.h"

#include "formula/CompiledFormula.h"
#include "formula/Express.h"
#include "formula/LanguageWords.h"
#include "formula/OpCodes.h"
#include "formula/RecognizerRules.h"
#include "runtime/Convert.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number of a formula as the engine reads it: its first and last character in the text as typed,
// and whether a call of two arguments encloses it.
struct TNumberPlace {
    std::size_t First, Last;
    bool InTwoArgumentCall;
};

// Whether "(" and ")" stand right around the number, blanks aside: "(2.5)" reads one way already,
// and one more pair would hide the constant from a power ("x^((2,0))" is no square).
bool InOwnParentheses(std::string_view formula, const TNumberPlace& number)
{
    const std::size_t before = number.First == 0 ? std::string_view::npos : formula.find_last_not_of(' ', number.First - 1);
    const std::size_t after = formula.find_first_not_of(' ', number.Last + 1);
    return before != std::string_view::npos && formula[before] == '(' && after != std::string_view::npos
        && formula[after] == ')';
}

bool IsTwoArgumentCall(std::uint8_t code)
{
    for (const TLanguageWord& word : LanguageWords)
        if (word.Arguments == 2 && word.Code == code)
            return true;
    return false;
}

// Adds the numbers of the recognised range (start, length) and of its operands, in the order the
// compiler walks them. Positions are the recognizer's (1-based, in the text without blanks);
// `place` takes them back to the text as typed.
void CollectNumbers(TRecognizer& recognizer, int start, int length, bool inCall, const std::vector<std::size_t>& place,
    std::vector<TNumberPlace>& numbers)
{
    TRecognition form;
    recognizer.Recognize(start, length, form);
    if (form.Code == opConstant) {
        // A constant in parentheses is reported for the whole range; the number is inside them.
        for (; FormulaText[static_cast<std::size_t>(start - 1)] == '('; ++start)
            length -= 2;
        numbers.push_back({ place[static_cast<std::size_t>(start)], place[static_cast<std::size_t>(start + length - 1)], inCall });
        return;
    }
    inCall = inCall || (form.Arity == 2 && IsTwoArgumentCall(form.Code));
    if (form.Arity >= 1)
        CollectNumbers(recognizer, form.LeftStart, form.LeftLen, inCall, place, numbers);
    if (form.Arity == 2)
        CollectNumbers(recognizer, form.RightStart, form.RightLen, inCall, place, numbers);
}

// The numbers of a formula as the engine reads it with the separator in force, in the order of the
// text; none when the formula does not compile.
std::optional<std::vector<TNumberPlace>> NumbersAsRead(std::string_view formula)
{
    // The letters of the window's and the companion's engine.
    const TExpress engine;
    bool error = false;
    {
        const TCompiledFormula compiled(std::string(formula), engine.VariableList(), engine.ParameterList(), error);
    }
    if (error)
        return std::nullopt;
    // The recognizer reads the first 255 characters without their blanks.
    const TFormulaString read(formula);
    std::vector<std::size_t> place { 0 };
    for (std::size_t i = 0; i < read.Length(); ++i)
        if (read[i] != ' ')
            place.push_back(i);
    FormulaText = read;
    VarLetters = engine.VariableList();
    ParLetters = engine.ParameterList();
    RemoveBlanks(FormulaText);
    std::vector<TNumberPlace> numbers;
    CollectNumbers(TRecognizer::Current(), 1, static_cast<int>(FormulaText.Length()), false, place, numbers);
    return numbers;
}

} // namespace

std::size_t ExponentLength(std::string_view text, std::size_t i)
{
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E'))
        return 0;
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-'))
        ++e;
    if (e >= text.size() || !IsDigit(text[e]))
        return 0;
    while (e < text.size() && IsDigit(text[e]))
        ++e;
    return e - i;
}

std::vector<TEnclosingCalls> EnclosingCalls(std::string_view formula)
{
    std::vector<TEnclosingCalls> enclosing(formula.size());
    std::vector<bool> open; // one per open parenthesis: whether a call of two arguments opened it
    int calls = 0;
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        if (c == ')' && !open.empty()) {
            calls -= open.back();
            open.pop_back();
        }
        enclosing[i] = { calls, !open.empty() && open.back() };
        if (IsLetter(c) && (i == 0 || !IsLetter(formula[i - 1])))
            wordStart = i;
        if (c == '(') {
            const bool afterWord = i > 0 && IsLetter(formula[i - 1]);
            const TLanguageWord* word = afterWord ? FindLanguageWord(formula.substr(wordStart, i - wordStart)) : nullptr;
            open.push_back(word != nullptr && word->Arguments == 2);
            calls += open.back();
        }
    }
    return enclosing;
}

std::string NumberInNotation(std::string_view number, char separator)
{
    std::string text(number);
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

std::string FormulaInNotation(std::string_view formula, char separator)
{
    if (separator == '.')
        return std::string(formula);
    std::optional<std::vector<TNumberPlace>> numbers;
    {
        const TThreadSeparatorScope point('.');
        numbers = NumbersAsRead(formula);
    }
    // A text that does not compile means nothing to keep: each point simply becomes the separator.
    if (!numbers)
        return NumberInNotation(formula, separator);
    std::string text;
    std::size_t next = 0;
    for (const TNumberPlace& number : *numbers) {
        const std::string_view written = formula.substr(number.First, number.Last + 1 - number.First);
        const bool wrap = separator == ',' && number.InTwoArgumentCall && written.find('.') != std::string_view::npos
            && !InOwnParentheses(formula, number);
        text += formula.substr(next, number.First - next);
        if (wrap)
            text += '(';
        text += NumberInNotation(written, separator);
        if (wrap)
            text += ')';
        next = number.Last + 1;
    }
    text += formula.substr(next);
    return text;
}

std::optional<std::string> FormulaFromNotation(std::string_view formula)
{
    const std::optional<std::vector<TNumberPlace>> numbers = NumbersAsRead(formula);
    if (!numbers)
        return std::nullopt;
    const char separator = DecimalSeparator();
    std::string text(formula);
    for (const TNumberPlace& number : *numbers)
        for (std::size_t i = number.First; i <= number.Last; ++i)
            if (text[i] == separator)
                text[i] = '.';
    return text;
}
