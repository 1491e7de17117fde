#include "app/FormulaHint.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The words of the language, with the number of arguments of each function.
struct TWord {
    std::u32string_view Name;
    int Arguments; // 0 for a constant
};
constexpr std::array<TWord, 28> Words { {
    { U"sin", 1 }, { U"cos", 1 }, { U"tan", 1 }, { U"arcsin", 1 }, { U"arccos", 1 }, { U"arctan", 1 },
    { U"sinh", 1 }, { U"cosh", 1 }, { U"tanh", 1 }, { U"exp", 1 }, { U"ln", 1 }, { U"sqrt", 1 },
    { U"abs", 1 }, { U"heav", 1 }, { U"ph", 1 }, { U"fr", 1 },
    { U"min", 2 }, { U"max", 2 }, { U"r", 2 }, { U"arg", 2 }, { U"lt", 2 }, { U"le", 2 },
    { U"eq", 2 }, { U"ne", 2 }, { U"rn", 2 }, { U"rm", 2 },
    { U"pi", 0 }, { U"Pi", 0 },
} };

const TWord* FindWord(std::u32string_view name)
{
    for (const TWord& word : Words)
        if (word.Name == name)
            return &word;
    return nullptr;
}

bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsVariableOrParameter(char32_t c) { return c == U'x' || c == U'y' || c == U'z' || (c >= U'a' && c <= U'f'); }
bool IsBinaryOperator(char32_t c) { return c == U'*' || c == U'/' || c == U'^'; }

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

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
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
    }
    return out;
}

std::string Quoted(std::u32string_view text) { return "«" + EncodeUtf8(text) + "»"; }
std::string At(std::size_t index) { return " (posición " + std::to_string(index + 1) + ")"; }

// The next character that is not a blank at or after `i`; 0 at the end.
char32_t NextNonBlank(const std::u32string& text, std::size_t i)
{
    while (i < text.size() && text[i] == U' ')
        ++i;
    return i < text.size() ? text[i] : 0;
}

// The end of a number's exponent starting at `i` (an "e" or "E" right after a digit), or `i` when
// there is none.
std::size_t ExponentEnd(const std::u32string& text, std::size_t i)
{
    if (i == 0 || !IsDigit(text[i - 1]) || (text[i] != U'e' && text[i] != U'E'))
        return i;
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == U'+' || text[j] == U'-'))
        ++j;
    if (j >= text.size() || !IsDigit(text[j]))
        return i;
    while (j < text.size() && IsDigit(text[j]))
        ++j;
    return j;
}

std::string ForeignCharacter(const std::u32string& text, char separator)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool known = IsLetter(c) || IsDigit(c) || c == U' ' || c == U'+' || c == U'-' || IsBinaryOperator(c)
            || c == U'(' || c == U')' || c == U',' || (c == U'.' && separator == '.');
        if (known || (c == U'.' && IsDigit(NextNonBlank(text, i + 1))))
            continue;
        if (c == U'\u2212')
            return "El signo " + Quoted(text.substr(i, 1)) + At(i) + " no es el menos del teclado: escriba «-».";
        return "El carácter " + Quoted(text.substr(i, 1)) + At(i) + " no es del lenguaje de fórmulas.";
    }
    return {};
}

// A decimal point on a desktop that writes the comma, or a comma between digits outside a call of
// two arguments on one that writes the point.
std::string WrongSeparator(const std::u32string& text, char separator)
{
    std::vector<bool> twoArgumentCall; // one per open parenthesis
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (IsLetter(c) && (i == 0 || !IsLetter(text[i - 1])))
            wordStart = i;
        if (c == U'(') {
            const bool afterWord = i > 0 && IsLetter(text[i - 1]);
            const TWord* word = afterWord ? FindWord(std::u32string_view(text).substr(wordStart, i - wordStart)) : nullptr;
            twoArgumentCall.push_back(word != nullptr && word->Arguments == 2);
        } else if (c == U')' && !twoArgumentCall.empty()) {
            twoArgumentCall.pop_back();
        }
        // The number around position i, as typed and with the desktop's separator there instead.
        const auto otherSeparator = [&](char32_t right, const char* name) {
            std::size_t start = i, end = i + 1;
            while (start > 0 && IsDigit(text[start - 1]))
                --start;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            const std::u32string typed = text.substr(start, end - start);
            std::u32string fixed = typed;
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
        if (c == U'.' && separator == ',' && (betweenDigits || IsDigit(NextNonBlank(text, i + 1))))
            return otherSeparator(U',', "coma");
        if (c == U',' && separator == '.' && betweenDigits && (twoArgumentCall.empty() || !twoArgumentCall.back()))
            return otherSeparator(U'.', "punto");
    }
    return {};
}

std::string UnknownWord(const std::u32string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        const std::size_t exponent = ExponentEnd(text, i);
        if (exponent != i) {
            i = exponent;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsLetter(text[end]))
            ++end;
        const std::u32string_view name = std::u32string_view(text).substr(i, end - i);
        const TWord* word = FindWord(name);
        const char32_t after = NextNonBlank(text, end);
        if (word != nullptr && word->Arguments > 0 && after != U'(')
            return "La función " + Quoted(name) + At(i) + " necesita su argumento entre paréntesis.";
        const bool letter = name.size() == 1 && IsVariableOrParameter(name[0]);
        if (word == nullptr && !letter) {
            const bool letters = std::all_of(name.begin(), name.end(), IsVariableOrParameter);
            return "La palabra " + Quoted(name) + At(i) + " no es una función, variable ni parámetro"
                + (letters ? ": ¿falta un «*» entre sus letras?" : ".");
        }
        if (i > 0 && IsDigit(text[i - 1]))
            return "Falta un «*» antes de " + Quoted(name) + At(i) + ": el producto se escribe siempre.";
        i = end;
    }
    return {};
}

std::string Unbalanced(const std::u32string& text)
{
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'(')
            ++depth;
        else if (text[i] == U')' && --depth < 0)
            return "Sobra el paréntesis de cierre" + At(i) + ": no se abrió ninguno antes.";
    }
    if (depth == 1)
        return "Falta un paréntesis de cierre «)».";
    if (depth > 1)
        return "Faltan " + std::to_string(depth) + " paréntesis de cierre «)».";
    return {};
}

std::string LoneOperator(const std::u32string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'(' && NextNonBlank(text, i + 1) == U')')
            return "Los paréntesis" + At(i) + " no tienen nada dentro.";
        const bool operatorSign = c == U'+' || c == U'-' || IsBinaryOperator(c) || c == U',';
        if (!operatorSign || ExponentEnd(text, i) != i)
            continue;
        const char32_t after = NextNonBlank(text, i + 1);
        if (after == 0 || after == U')' || after == U',' || IsBinaryOperator(after))
            return "El operador " + Quoted(text.substr(i, 1)) + At(i) + " no tiene nada detrás.";
        std::size_t before = i;
        while (before > 0 && text[before - 1] == U' ')
            --before;
        const char32_t previous = before > 0 ? text[before - 1] : 0;
        if ((IsBinaryOperator(c) || c == U',') && (previous == 0 || previous == U'(' || previous == U','))
            return "El operador " + Quoted(text.substr(i, 1)) + At(i) + " no tiene nada delante.";
    }
    return {};
}

} // namespace

std::string FormulaHint(std::string_view utf8, char separator)
{
    const std::u32string text = DecodeUtf8(utf8);
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c == U' '; }))
        return "La fórmula está vacía.";
    // A cut text usually ends in the middle of something: that is the cause, whatever else shows.
    if (text.size() > LongestFormulaText)
        return "La fórmula tiene " + std::to_string(text.size()) + " caracteres y solo se leen los "
            + std::to_string(LongestFormulaText) + " primeros.";
    if (text.size() == LongestFormulaText)
        return "La fórmula llega a " + std::to_string(LongestFormulaText)
            + " caracteres, el máximo: puede haber quedado cortada.";
    for (auto check : { ForeignCharacter, WrongSeparator })
        if (std::string hint = check(text, separator); !hint.empty())
            return hint;
    for (auto check : { UnknownWord, Unbalanced, LoneOperator })
        if (std::string hint = check(text); !hint.empty())
            return hint;
    return {};
}
