// The routines of the forty operation codes, and the exact constants they use.
#pragma once

#include "formula/CompiledFormula.h"
#include "formula/OpCodes.h"

#include <array>

// Exact extended values (significands as written, checked bit for bit in the tests).
constexpr long double Pi = 0xC.90FDAA22168C235p-2L;       // 0 4000 C90FDAA22168C235
constexpr long double TwoPi = 0xC.90FDAA22168C235p-1L;    // 0 4001 C90FDAA22168C235
constexpr long double HalfPi = 0xC.90FDAA22168C235p-3L;   // 0 3FFF C90FDAA22168C235
constexpr long double SmallestU1 = 0xB.CE5086492111AEBp-70L; // 0 3FBC BCE5086492111AEB, nearest to 1e-20

// The routine table, indexed by code. opVariable, opConstant, opParameter and opUnused share one
// routine that does nothing. Operations.cpp fills it by the codes' names and checks at compile time
// that every code has its routine.
extern const std::array<TOpProc, OpCodeCount> OpRoutines;

inline TOpProc RoutineOf(std::uint16_t code) { return OpRoutines[code]; }
