// The recognizer: a family of tests, each of which takes a range of FormulaText and says whether it
// is a complete expression of one form, reporting the operation code and the operand ranges. It
// builds no tree; the compiler asks it about the whole text and then about every operand range.
//
// A range (start, length) is the characters at the 1-based positions start .. start+length-1 of
// FormulaText. A range is accepted whole or not at all; an empty range is never accepted.
//
// Each test's answer depends only on its range and on the globals below, so answers are remembered
// per test and range until one of the globals (or the decimal separator) changes; that keeps every
// text of up to 255 characters quick, where plain backtracking would take exponential time.
#pragma once

#include "formula/Parsglb.h"

#include <cstdint>

// Set by the compiler before each compilation.
extern TFormulaString FormulaText; // the formula, its blanks removed
extern TVarString VarLetters;      // letter i names variable i
extern TParString ParLetters;      // letter i names parameter i

// What Recognize reports. Only the fields that belong to the form found are meaningful.
struct TRecognition {
    std::uint8_t LeftStart = 0; // first (or only) operand
    std::uint8_t LeftLen = 0;
    std::uint8_t RightStart = 0; // second operand
    std::uint8_t RightLen = 0;
    std::uint8_t Code = 0;       // TOpCode of the form: opVariable, opConstant, opParameter, or an operation
    long double Value = 0;       // a constant's value
    std::uint16_t VarIndex = 0;  // variable number, 1 to 3
    std::uint16_t ParIndex = 0;  // parameter number, 1 to 6
    std::uint8_t Arity = 0;      // 0 for a leaf, else the number of operands
    bool Ok = false;             // the range was recognised
};

// Precedences reported by IsBinary.
constexpr std::uint8_t PrecedenceAdditive = 1;       // + -
constexpr std::uint8_t PrecedenceMultiplicative = 2; // * /
constexpr std::uint8_t PrecedencePower = 3;          // ^

// Deletes every blank (character 32); other white space stays.
void RemoveBlanks(TFormulaString& text);

// Drops every remembered answer. The compiler calls it at the start of each compilation; changes of
// the globals are noticed without it.
void ForgetRecognitions();

// The entry point: tries the forms in a fixed order, the first that fits wins.
void Recognize(std::uint8_t start, std::uint8_t length, TRecognition& result);

bool IsBalanced(std::uint8_t start, std::uint8_t length);
bool IsParenthesised(std::uint8_t start, std::uint8_t length, TRecognition& result);
bool IsConstant(std::uint8_t start, std::uint8_t length, long double& value);
bool IsVariable(std::uint8_t start, std::uint8_t length, std::uint16_t& varIndex);
bool IsParameter(std::uint8_t start, std::uint8_t length, std::uint16_t& parIndex);
bool IsNegation(std::uint8_t start, std::uint8_t length, std::uint8_t& operandStart, std::uint8_t& operandLen);
bool IsBinary(std::uint8_t start, std::uint8_t length, std::uint8_t& leftStart, std::uint8_t& leftLen,
    std::uint8_t& rightStart, std::uint8_t& rightLen, std::uint8_t& precedence, std::uint8_t& code);

// The function-call forms (FunctionCalls.cpp).
bool IsOneArgCall(std::uint8_t start, std::uint8_t length, std::uint8_t& argStart, std::uint8_t& argLen, std::uint8_t& code);
bool IsCallArgument(std::uint8_t start, std::uint8_t length, std::uint8_t& argStart, std::uint8_t& argLen);
bool IsTwoArgCall(std::uint8_t start, std::uint8_t length, std::uint8_t& leftStart, std::uint8_t& leftLen,
    std::uint8_t& rightStart, std::uint8_t& rightLen, std::uint8_t& code);
bool SplitAtComma(std::uint8_t start, std::uint8_t length, std::uint8_t& leftStart, std::uint8_t& leftLen,
    std::uint8_t& rightStart, std::uint8_t& rightLen);
