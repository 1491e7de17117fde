// Texts written in C notation ("." as the decimal separator), rewritten for the decimal separator
// in force, so that the program's own examples read as the user's typing does, and back: what the
// user typed, written in C notation for a file that any desktop reads. Also the scanning of numbers
// and calls that the rewrites and the formula hint share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A number in C notation ("-1.2", "3e-2") with its "." replaced by `separator`.
std::string NumberInNotation(std::string_view number, char separator);

// A formula in C notation with every decimal point replaced by `separator`. Where that separator is
// the comma, which also separates the two arguments of a call, a number with a decimal point inside
// such a call is put in parentheses: "max(1,2.5)" becomes "max(1,(2,5))", which reads one way only.
// The numbers are those that the engine reads, with the signs and exponents it gives them:
// "max(1,2*-2.5)" becomes "max(1,2*(-2,5))", and "max(1.5e-3*x,y)", which the engine reads as
// 1.5 - 3x, becomes "max((1,5e)-3*x,y)". The result compiles with the separator to the operation
// list of the formula with ".". A formula that does not compile has each point replaced, no more.
std::string FormulaInNotation(std::string_view formula, char separator);

// A formula typed with the decimal separator in force, written in C notation: every separator that
// the engine reads as part of a number becomes ".", and nothing else changes (blanks, parentheses,
// the characters past the 255 that the engine reads). Which comma is a decimal one is what the
// engine's own recognition of the text says, so the result compiles to the same operation list with
// "." in force. None when the text does not compile.
std::optional<std::string> FormulaFromNotation(std::string_view formula);

// The scanning below reads one character per byte, in ASCII; a byte outside it is a character that
// no rule reads (the hint gives each character beyond ASCII one such byte).

// The length of the exponent of a number that starts at `i`: "e" or "E", an optional sign and at
// least one digit. 0 when none starts there.
std::size_t ExponentLength(std::string_view text, std::size_t i);

// What encloses a character of a formula: the calls of two arguments, a word of the language that
// takes two followed at once by "(", whose parentheses are around it. A parenthesis belongs to the
// level outside the pair it opens or closes.
struct TEnclosingCalls {
    int TwoArgumentCalls = 0;        // how many such calls enclose the character
    bool InTwoArgumentCall = false;  // the innermost parentheses around it are such a call's
};

// One entry per character of `formula`. A ")" without its "(" is passed over; a "(" without its
// ")" encloses the rest of the text.
std::vector<TEnclosingCalls> EnclosingCalls(std::string_view formula);
