// Why a formula probably failed to compile, told in one short Spanish sentence for the status line.
// The engine itself says only "Error in Expression"; this looks at the text as the user typed it for
// the common slips: a character or word the language lacks (with the language's word for a function
// named as Spanish or another language names it), unbalanced parentheses, an operator with nothing
// after it, a product left implied, the wrong decimal separator, a text cut at LongestFormulaText
// characters, and a formula that reads well but nests deeper than the compiler takes.
//
// And a note for a formula that compiles but probably means something else than it says.
//
// Both share nothing between threads, so they may run on any thread. To tell a limit of the
// compiler the hint asks the calling thread's recognizer (Recognizer.h), whose globals every
// compilation sets afresh: call it between compilations, never from inside one.
#pragma once

#include <string>
#include <string_view>

// `utf8` is the formula as typed, `separator` the desktop's decimal separator ('.' or ','), the one
// the engine reads with. Positions in the hint count characters from 1, as the user sees them.
// Empty when no slip stands out.
std::string FormulaHint(std::string_view utf8, char separator);

// For a formula that compiles: a Spanish sentence for the status line about what it probably means
// but does not say (e raised to a power, which is the parameter e, not the exponential); empty
// when nothing stands out.
std::string FormulaNote(std::string_view utf8);
