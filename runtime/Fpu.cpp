/*
 * Loads and reads the x87 control word, masking SSE exceptions on every load.
 */
#include "runtime/Fpu.h"

#include <xmmintrin.h>

static_assert(sizeof(void*) == 8, "the extended arithmetic relies on x87 long double of x86-64");

void SetFpuControlWord(std::uint16_t word)
{
    // Clears pending exceptions first, since a word that unmasks one would make it trap.
    asm volatile("fclex\n\tfldcw %0" : : "m"(word));
    _mm_setcsr(_mm_getcsr() | _MM_MASK_MASK);
}

std::uint16_t FpuControlWord()
{
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}
