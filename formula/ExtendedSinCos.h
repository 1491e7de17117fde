// The sine and the cosine of an extended value with the bits of the C library's sinl, cosl and
// sincosl on x86 (the GNU C library's extended-precision routines), for arguments up to 2^63.
//
// The library reduces every argument beyond pi/4 with its general multi-precision routine, written
// for any exponent and any precision, and that reduction is four fifths of a sine's instructions.
// Here the same reduction runs with its sizes fixed for extended arguments below 2^63 (its exact
// first steps in whole numbers), followed by the same kernels (a polynomial near 0, a table of sines
// and cosines with a short polynomial beyond), so each operation, in the same order on the same
// values, rounds to the same bits. A sine and a cosine of one argument share the kernels' steps.
//
// Same bits only where the library is the one this follows: the first call compares the two on
// arguments that take every branch, every table entry and every quadrant, and where any differs
// the library is called instead, for good. SinCos_test compares them on hundreds of millions more.
#pragma once

// Whether ExtendedSin, ExtendedCos and ExtendedSinCos compute here (true) or call the library
// because the first comparison found a difference.
bool ExtendedSinCosComputesHere();

// sinl(a), cosl(a) and both, bit for bit, for |a| < 2^63; any other argument goes to the library.
long double ExtendedSin(long double a);
long double ExtendedCos(long double a);
void ExtendedSinCos(const long double& a, long double& sine, long double& cosine);
