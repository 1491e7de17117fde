#include "formula/FormulaHint.h"

#include "formula/Compiler.h"
#include "formula/Express.h"
#include "formula/LanguageWords.h"
#include "formula/Notation.h"
#include "formula/Parsglb.h"
#include "formula/Recognizer.h"
#include "formula/RecognizerRules.h"

#include <algorithm>
#include <vector>

namespace {

// The checks read the text one byte per character (see OneBytePerCharacter), so these see ASCII only.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsVariableOrParameter(char c) { return c == 'x' || c == 'y' || c == 'z' || (c >= 'a' && c <= 'f'); }
bool IsBinaryOperator(char c) { return c == '*' || c == '/' || c == '^'; }

// Invalid bytes become U+FFFD, so that each still counts as one character.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : U'\uFFFD');
        i += valid ? length : 1;
    }
    return out;
}

std::string EncodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The decoded text with one byte per character, so that positions count characters: ASCII stays,
// every other character becomes one byte outside ASCII, which no check and no scanning reads as
// part of the language.
std::string OneBytePerCharacter(std::u32string_view characters)
{
    std::string text;
    text.reserve(characters.size());
    for (char32_t c : characters)
        text += c < 0x80 ? static_cast<char>(c) : '\x80';
    return text;
}

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }
std::string At(std::size_t index) { return " (posición " + std::to_string(index + 1) + ")"; }

// The next character that is not a blank at or after `i`; 0 at the end.
char NextNonBlank(std::string_view text, std::size_t i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i < text.size() ? text[i] : 0;
}

// `characters` is the decoded text, `text` the same with one byte per character.
std::string ForeignCharacter(std::u32string_view characters, std::string_view text, char separator)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool known = IsLetter(c) || IsDigit(c) || c == ' ' || c == '+' || c == '-' || IsBinaryOperator(c)
            || c == '(' || c == ')' || c == ',' || (c == '.' && separator == '.');
        if (known || (c == '.' && IsDigit(NextNonBlank(text, i + 1))))
            continue;
        const std::string character = Quoted(EncodeUtf8(characters[i]));
        if (characters[i] == U'\u2212')
            return "El signo " + character + At(i) + " no es el menos del teclado: escriba «-».";
        return "El carácter " + character + At(i) + " no es del lenguaje de fórmulas.";
    }
    return {};
}

// A decimal point on a desktop that writes the comma, or a comma between digits outside a call of
// two arguments on one that writes the point.
std::string WrongSeparator(std::string_view text, char separator)
{
    const std::vector<TEnclosingCalls> enclosing = EnclosingCalls(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The number around position i, as typed and with the desktop's separator there instead.
        const auto otherSeparator = [&](char right, const char* name) {
            std::size_t start = i, end = i + 1;
            while (start > 0 && IsDigit(text[start - 1]))
                --start;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            const std::string_view typed = text.substr(start, end - start);
            std::string fixed(typed);
            fixed[i - start] = right;
            std::string hint = "En este escritorio los decimales se escriben con ";
            hint += name;
            hint += ": ";
            hint += Quoted(fixed);
            hint += ", no ";
            hint += Quoted(typed);
            hint += At(i);
            hint += ".";
            return hint;
        };
        const bool betweenDigits = i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() && IsDigit(text[i + 1]);
        if (c == '.' && separator == ',' && (betweenDigits || IsDigit(NextNonBlank(text, i + 1))))
            return otherSeparator(',', "coma");
        if (c == ',' && separator == '.' && betweenDigits && !enclosing[i].InTwoArgumentCall)
            return otherSeparator('.', "punto");
    }
    return {};
}

// Other names of the functions: Spanish ones (sen, tg), and those of other languages and calculators.
struct TOtherName {
    std::string_view Name, Word;
};
constexpr TOtherName OtherNames[] = {
    { "sen", "sin" }, { "senh", "sinh" }, { "tg", "tan" }, { "tgh", "tanh" }, { "arcsen", "arcsin" },
    { "arctg", "arctan" }, { "asin", "arcsin" }, { "acos", "arccos" }, { "atan", "arctan" }, { "log", "ln" },
    { "raiz", "sqrt" },
};

std::string UnknownWord(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        // The exponent of a number is no word.
        if (const std::size_t exponent = i > 0 && IsDigit(text[i - 1]) ? ExponentLength(text, i) : 0; exponent > 0) {
            i += exponent;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsLetter(text[end]))
            ++end;
        const std::string_view name = text.substr(i, end - i);
        const TLanguageWord* word = FindLanguageWord(name);
        const char after = NextNonBlank(text, end);
        if (word != nullptr && word->Arguments > 0 && after != '(')
            return "La función " + Quoted(name) + At(i) + " necesita su argumento entre paréntesis.";
        const bool letter = name.size() == 1 && IsVariableOrParameter(name[0]);
        if (word == nullptr && !letter) {
            const std::string unknown = "La palabra " + Quoted(name) + At(i) + " no es una función, variable ni parámetro";
            for (const TOtherName& other : OtherNames)
                if (other.Name == name)
                    return unknown + ": ¿quiere decir " + Quoted(other.Word) + "?";
            const bool letters = std::all_of(name.begin(), name.end(), IsVariableOrParameter);
            return unknown + (letters ? ": ¿falta un «*» entre sus letras?" : ".");
        }
        if (i > 0 && IsDigit(text[i - 1]))
            return "Falta un «*» antes de " + Quoted(name) + At(i) + ": el producto se escribe siempre.";
        i = end;
    }
    return {};
}

std::string Unbalanced(std::string_view text)
{
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth < 0)
            return "Sobra el paréntesis de cierre" + At(i) + ": no se abrió ninguno antes.";
    }
    if (depth == 1)
        return "Falta un paréntesis de cierre «)».";
    if (depth > 1)
        return "Faltan " + std::to_string(depth) + " paréntesis de cierre «)».";
    return {};
}

std::string LoneOperator(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' && NextNonBlank(text, i + 1) == ')')
            return "Los paréntesis" + At(i) + " no tienen nada dentro.";
        const bool operatorSign = c == '+' || c == '-' || IsBinaryOperator(c) || c == ',';
        if (!operatorSign)
            continue;
        const char after = NextNonBlank(text, i + 1);
        if (after == 0 || after == ')' || after == ',' || IsBinaryOperator(after))
            return "El operador " + Quoted(text.substr(i, 1)) + At(i) + " no tiene nada detrás.";
        std::size_t before = i;
        while (before > 0 && text[before - 1] == ' ')
            --before;
        const char previous = before > 0 ? text[before - 1] : 0;
        if ((IsBinaryOperator(c) || c == ',') && (previous == 0 || previous == '(' || previous == ','))
            return "El operador " + Quoted(text.substr(i, 1)) + At(i) + " no tiene nada delante.";
    }
    return {};
}

// A number, a variable, a parameter, pi or a closing parenthesis just before "(": the product is
// never implied, so "2(x+1)" reads as nothing.
std::string ProductBeforeParenthesis(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '(')
            continue;
        std::size_t end = i;
        while (end > 0 && text[end - 1] == ' ')
            --end;
        if (end == 0)
            continue;
        const char previous = text[end - 1];
        bool product = IsDigit(previous) || previous == ')';
        if (IsLetter(previous)) {
            std::size_t start = end - 1;
            while (start > 0 && IsLetter(text[start - 1]))
                --start;
            const TLanguageWord* word = FindLanguageWord(text.substr(start, end - start));
            product = word == nullptr || word->Arguments == 0;
        }
        if (product)
            return "Falta un «*» antes del paréntesis" + At(i) + ": el producto se escribe siempre.";
    }
    return {};
}

// The operations on each level of the formula in the range (start, length) of FormulaText, as the
// compiler files them: the outermost one on `level`, its operands' one level deeper.
void CountLevels(TRecognizer& recognizer, int start, int length, std::size_t level, std::vector<int>& levels)
{
    TRecognition form;
    if (!recognizer.Recognize(start, length, form) || form.Arity == 0)
        return;
    if (levels.size() <= level)
        levels.resize(level + 1);
    ++levels[level];
    CountLevels(recognizer, form.LeftStart, form.LeftLen, level + 1, levels);
    if (form.Arity == 2)
        CountLevels(recognizer, form.RightStart, form.RightLen, level + 1, levels);
}

// A text that reads as a formula but passes a limit of the compiler: at most MaxLevel operations
// nested one in another, at most MaxSlotsPerLevel on one level. Every "+" of a plain sum nests the
// sum before it one level deeper, so a sum of 32 terms is already too deep.
std::string EngineLimit(std::string_view text)
{
    // The recognizer reads the calling thread's globals, which every compilation sets afresh.
    const TExpress component;
    FormulaText = TFormulaString(text);
    VarLetters = component.VariableList();
    ParLetters = component.ParameterList();
    RemoveBlanks(FormulaText);
    TRecognizer& recognizer = TRecognizer::Current();
    const int length = static_cast<int>(FormulaText.Length());
    if (!recognizer.IsRecognised(1, length))
        return {};
    std::vector<int> levels;
    CountLevels(recognizer, 1, length, 1, levels);
    const int deepest = static_cast<int>(levels.size()) - 1;
    if (deepest > MaxLevel)
        return "La fórmula anida " + std::to_string(deepest) + " operaciones una dentro de otra y el máximo es "
            + std::to_string(MaxLevel) + " (cada «+» o «-» de una suma anida lo que tiene delante): agrupe los "
            + "términos entre paréntesis, como en (x+y+z)+(a+b+c).";
    const int widest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    if (widest > MaxSlotsPerLevel)
        return "La fórmula tiene " + std::to_string(widest) + " operaciones en un mismo nivel de anidamiento y el "
            + "máximo es " + std::to_string(MaxSlotsPerLevel) + ".";
    return {};
}

} // namespace

std::string FormulaHint(std::string_view utf8, char separator)
{
    const std::u32string characters = DecodeUtf8(utf8);
    const std::string text = OneBytePerCharacter(characters);
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }))
        return "La fórmula está vacía.";
    // A cut text usually ends in the middle of something: that is the cause, whatever else shows.
    if (text.size() > LongestFormulaText)
        return "La fórmula tiene " + std::to_string(text.size()) + " caracteres y solo se leen los "
            + std::to_string(LongestFormulaText) + " primeros.";
    if (text.size() == LongestFormulaText)
        return "La fórmula llega a " + std::to_string(LongestFormulaText)
            + " caracteres, el máximo: puede haber quedado cortada.";
    if (std::string hint = ForeignCharacter(characters, text, separator); !hint.empty())
        return hint;
    if (std::string hint = WrongSeparator(text, separator); !hint.empty())
        return hint;
    for (auto check : { UnknownWord, Unbalanced, LoneOperator, ProductBeforeParenthesis, EngineLimit })
        if (std::string hint = check(text); !hint.empty())
            return hint;
    return {};
}

std::string FormulaNote(std::string_view utf8)
{
    const std::string text = OneBytePerCharacter(DecodeUtf8(utf8));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The letter e alone (not in a word nor the exponent of a number) raised to a power.
        const bool alone = text[i] == 'e' && (i == 0 || (!IsLetter(text[i - 1]) && !IsDigit(text[i - 1])))
            && (i + 1 == text.size() || !IsLetter(text[i + 1]));
        if (alone && NextNonBlank(text, i + 1) == '^')
            return "La «e»" + At(i) + " es el parámetro e, no el número de Euler: la exponencial se escribe "
                + "«exp(x)».";
    }
    return {};
}
