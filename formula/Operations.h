// The routines of the forty operation codes for the operation list, with the exact constants they
// use (OperationValues.h).
#pragma once

#include "formula/CompiledFormula.h"
#include "formula/OpCodes.h"
#include "formula/OperationValues.h"

#include <array>

// The routine table, indexed by code. opVariable, opConstant, opParameter and opUnused share one
// routine that does nothing. Operations.cpp fills it by the codes' names and checks at compile time
// that every code has its routine.
extern const std::array<TOpProc, OpCodeCount> OpRoutines;

inline TOpProc RoutineOf(std::uint16_t code) { return OpRoutines[code]; }
