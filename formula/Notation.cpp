#include "formula/Notation.h"

#include <cctype>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// For every character, whether it lies inside the parentheses of a call with two arguments. In C
// notation a comma only ever separates two arguments, so a pair of parentheses with a comma at its
// own level is such a call.
std::vector<bool> InsideTwoArgumentCalls(std::string_view formula)
{
    std::vector<bool> inside(formula.size(), false);
    std::vector<std::size_t> open;
    std::vector<bool> hasComma;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        if (c == '(') {
            open.push_back(i);
            hasComma.push_back(false);
        } else if (c == ',' && !hasComma.empty()) {
            hasComma.back() = true;
        } else if (c == ')' && !open.empty()) {
            if (hasComma.back())
                for (std::size_t j = open.back() + 1; j < i; ++j)
                    inside[j] = true;
            open.pop_back();
            hasComma.pop_back();
        }
    }
    return inside;
}

// The length of the number that starts at `i`: digits, a point with digits, an exponent.
std::size_t NumberLength(std::string_view text, std::size_t i)
{
    std::size_t n = i;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    if (n < text.size() && text[n] == '.') {
        ++n;
        while (n < text.size() && IsDigit(text[n]))
            ++n;
    }
    if (n < text.size() && (text[n] == 'e' || text[n] == 'E')) {
        std::size_t e = n + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && IsDigit(text[e])) {
            while (e < text.size() && IsDigit(text[e]))
                ++e;
            n = e;
        }
    }
    return n - i;
}

} // namespace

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
    const std::vector<bool> inCall = InsideTwoArgumentCalls(formula);
    std::string text;
    for (std::size_t i = 0; i < formula.size();) {
        const bool startsNumber = (IsDigit(formula[i]) || (formula[i] == '.' && i + 1 < formula.size() && IsDigit(formula[i + 1])))
            && (i == 0 || !IsLetter(formula[i - 1]));
        if (!startsNumber) {
            text += formula[i++];
            continue;
        }
        const std::size_t length = NumberLength(formula, i);
        const std::string_view number = formula.substr(i, length);
        const bool wrap = separator == ',' && inCall[i] && number.find('.') != std::string_view::npos;
        if (wrap)
            text += '(';
        text += NumberInNotation(number, separator);
        if (wrap)
            text += ')';
        i += length;
    }
    return text;
}
