// A readable listing of a compiled formula's operation list: one line per operation with its code
// and its operands by kind (variable, parameter, constant with its value, result of an earlier
// operation), never by address, so that it can stand as a golden text in tests and in diagnostics.
#pragma once

#include "formula/CompiledFormula.h"

#include <string>

// Lines read "<n> <code name> <Arg1> <Arg2> -> <Res>", numbered from 1 in list order, where an
// operand is var<i>, par<i>, const(<value>), res<k> (the result of operation k) or "-" (none).
std::string ListOperations(const TCompiledFormula& formula);
