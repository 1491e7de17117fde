// Texts written in C notation ("." as the decimal separator), rewritten for the decimal separator
// in force, so that the program's own examples read as the user's typing does.
#pragma once

#include <string>
#include <string_view>

// A number in C notation ("-1.2", "3e-2") with its "." replaced by `separator`.
std::string NumberInNotation(std::string_view number, char separator);

// A formula in C notation with every decimal point replaced by `separator`. Where that separator is
// the comma, which also separates the two arguments of a call, a number with a decimal point inside
// such a call is put in parentheses: "max(1,2.5)" becomes "max(1,(2,5))", which reads one way only.
std::string FormulaInNotation(std::string_view formula, char separator);
