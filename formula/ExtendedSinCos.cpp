#include "formula/ExtendedSinCos.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

// ---- The reduction: a - n pi/2 ----

// 2/pi in pieces of 24 bits, the first weighing 2^-24. An argument below 2^63 needs the first eight or
// so, a few more where it lies close to a multiple of pi/2; past the last the library is called.
constexpr std::int32_t TwoOverPi[] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB,
    0xC561B7, 0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5,
    0x2EBB44, 0x84E99C, 0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8,
    0x97FFDE, 0x05980F, 0xEF2F11, 0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D,
    0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7, 0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08,
};

// pi/2 in pieces of 24 bits.
constexpr double PiOverTwo[] = {
    std::bit_cast<double>(0x3FF921FB40000000ull), std::bit_cast<double>(0x3E74442D00000000ull),
    std::bit_cast<double>(0x3CF8469880000000ull), std::bit_cast<double>(0x3B78CC5160000000ull),
    std::bit_cast<double>(0x39F01B8380000000ull),
};

constexpr double Two24 = 0x1p24, TwoToMinus24 = 0x1p-24;

// z * 2^e, exact for the results here, which stay normal doubles.
double TimesPowerOfTwo(double z, int e)
{
    return z * std::bit_cast<double>(static_cast<std::uint64_t>(1023 + e) << 52);
}

// A piece of 24 bits and what lies above it: z = fw * 2^24 + piece.
std::int32_t SplitPiece(double z, double& fw)
{
    fw = static_cast<double>(static_cast<std::int32_t>(TwoToMinus24 * z));
    return static_cast<std::int32_t>(z - Two24 * fw);
}

// The general multi-precision reduction of the C library, with its sizes fixed for an extended
// argument: x holds the argument's 64 bits in three pieces of 24 bits, the first weighing 2^e0. It
// gives x * 2/pi's integer part n mod 8 and the rest times pi/2 as y[0] + y[1]. The steps below
// compute what the library's routine computes, in its order, so every rounding is the same.
//
// The steps take the count of pieces either as an int or, on the common path, as a constant, with
// which their loops unroll.

// The last piece of x, of the first products with 2/pi, and of pi/2 that count; room for pieces.
constexpr int LastX = 2, FirstLast = 4, LastPiOverTwo = 4;
constexpr int Room = 20;

template <int N>
using TFixed = std::integral_constant<int, N>;

// Where the argument's pieces start among those of 2/pi, and the weight of the products' first piece.
void Placing(int e0, int& jv, int& q0)
{
    jv = std::max((e0 - 3) / 24, 0);
    q0 = e0 - 24 * (jv + 1);
}

// Product i: the sum of the products of x's pieces with those of 2/pi, f, that weigh the same.
double Product(const double (&x)[3], const double* f, int i)
{
    double fw = 0.0;
#pragma GCC unroll 4
    for (int j = 0; j <= LastX; ++j)
        fw += x[j] * f[LastX + i - j];
    return fw;
}

// n and the fraction past it, once the integer part mod 8 is known: where the fraction is one half or
// more (ih > 0 tells), n + 1 and the pieces iq[0] to iq[last - 1] and fraction z of 1 - q.
template <typename TCount>
void TakeHalf(std::int32_t* iq, TCount last, int q0, double& z, int& n, int& ih)
{
    const int jz = last;
    ih = 0;
    if (q0 > 0) {
        const std::int32_t i = iq[jz - 1] >> (24 - q0);
        n += i;
        iq[jz - 1] -= i << (24 - q0);
        ih = iq[jz - 1] >> (23 - q0);
    } else if (q0 == 0) {
        ih = iq[jz - 1] >> 23;
    } else if (z >= 0.5) {
        ih = 2;
    }
    if (ih == 0)
        return;
    n += 1;
    bool carry = false;
#pragma GCC unroll 8
    for (int i = 0; i < jz; ++i) {
        const std::int32_t j = iq[i];
        if (!carry) {
            if (j != 0) {
                carry = true;
                iq[i] = 0x1000000 - j;
            }
        } else {
            iq[i] = 0xFFFFFF - j;
        }
    }
    if (q0 == 1)
        iq[jz - 1] &= 0x7FFFFF;
    else if (q0 == 2)
        iq[jz - 1] &= 0x3FFFFF;
    if (ih == 2) {
        z = 1.0 - z;
        if (carry)
            z -= TimesPowerOfTwo(1.0, q0);
    }
}

// The products q[0] to q[last], whose sum is exact, as pieces of 24 bits, last first, into iq; the
// integer part mod 8 into n and its fraction into z; then TakeHalf.
void Split(const double* q, int jz, int q0, std::int32_t* iq, double& z, int& n, int& ih)
{
    z = q[jz];
    for (int i = 0; i < jz; ++i) {
        double fw;
        iq[i] = SplitPiece(z, fw);
        z = q[jz - i - 1] + fw;
    }
    z = TimesPowerOfTwo(z, q0);
    z -= 8.0 * std::floor(z * 0.125);
    n = static_cast<std::int32_t>(z);
    z -= static_cast<double>(n);
    TakeHalf(iq, jz, q0, z, n, ih);
}

// The pieces iq[0] to iq[last] of the fraction, the last weighing 2^q0, times the pieces of pi/2 with
// the smallest products first, and summed into two doubles: the sum, and what the sum leaves out.
template <typename TCount>
void TimesPiOverTwo(const std::int32_t* iq, TCount last, int q0, int ih, double (&y)[2])
{
    const int jz = last;
    double q[Room], fq[Room];
    double fw = TimesPowerOfTwo(1.0, q0);
#pragma GCC unroll 8
    for (int i = jz; i >= 0; --i) {
        q[i] = fw * static_cast<double>(iq[i]);
        fw *= TwoToMinus24;
    }
#pragma GCC unroll 8
    for (int i = jz; i >= 0; --i) {
        double sum = 0.0;
        const int lastK = std::min(LastPiOverTwo, jz - i);
#pragma GCC unroll 8
        for (int k = 0; k <= lastK; ++k)
            sum += PiOverTwo[k] * q[i + k];
        fq[jz - i] = sum;
    }
    double sum = 0.0;
#pragma GCC unroll 8
    for (int i = jz; i >= 0; --i)
        sum += fq[i];
    y[0] = ih == 0 ? sum : -sum;
    sum = fq[0] - sum;
#pragma GCC unroll 8
    for (int i = 1; i <= jz; ++i)
        sum += fq[i];
    y[1] = ih == 0 ? sum : -sum;
}

// The whole routine, for any argument: where the fraction cancels in every piece computed, more
// pieces of 2/pi. False where they run out.
bool ReducePieces(const double (&x)[3], int e0, double (&y)[2], int& quadrant)
{
    int jv, q0;
    Placing(e0, jv, q0);
    double f[Room + LastX + 1], q[Room];
    std::int32_t iq[Room];
    for (int i = 0, j = jv - LastX; i <= LastX + FirstLast; ++i, ++j)
        f[i] = j < 0 ? 0.0 : static_cast<double>(TwoOverPi[j]);
    for (int i = 0; i <= FirstLast; ++i)
        q[i] = Product(x, f, i);

    int jz = FirstLast, n = 0, ih = 0;
    double z = 0;
    for (;;) {
        Split(q, jz, q0, iq, z, n, ih);
        if (z != 0.0)
            break;
        std::int32_t any = 0;
        for (int i = jz - 1; i >= FirstLast; --i)
            any |= iq[i];
        if (any != 0)
            break;
        int k = 1;
        while (k <= FirstLast && iq[FirstLast - k] == 0)
            ++k;
        if (k > FirstLast || jz + k + 2 > Room || jv + jz + k >= static_cast<int>(std::size(TwoOverPi)))
            return false;
        for (int i = jz + 1; i <= jz + k; ++i) {
            f[LastX + i] = static_cast<double>(TwoOverPi[jv + i]);
            q[i] = Product(x, f, i);
        }
        jz += k;
    }

    // Drop the pieces of zero at the end, or put z back as pieces.
    if (z == 0.0) {
        jz -= 1;
        q0 -= 24;
        while (jz > 0 && iq[jz] == 0) {
            jz -= 1;
            q0 -= 24;
        }
    } else {
        z = TimesPowerOfTwo(z, -q0);
        if (z >= Two24) {
            double fw;
            iq[jz] = SplitPiece(z, fw);
            jz += 1;
            q0 += 24;
            iq[jz] = static_cast<std::int32_t>(fw);
        } else {
            iq[jz] = static_cast<std::int32_t>(z);
        }
    }
    TimesPiOverTwo(iq, jz, q0, ih, y);
    quadrant = n & 7;
    return true;
}

// The same where the first products leave a fraction other than 0, as for nearly every argument,
// with every count fixed. Its first steps, which are exact in the routine's doubles (products of
// 24-bit pieces, their sum below 2^53, pieces split off it, a fraction of at most 48 bits), are
// whole-number arithmetic here: the same values, sooner. False where the whole routine must run.
bool ReducePiecesCommonly(const std::uint64_t (&x)[3], int e0, double (&y)[2], int& quadrant)
{
    int jv, q0;
    Placing(e0, jv, q0);
    std::uint64_t f[LastX + FirstLast + 1], q[FirstLast + 1];
#pragma GCC unroll 8
    for (int i = 0; i <= LastX + FirstLast; ++i) {
        const int j = jv - LastX + i;
        f[i] = j < 0 ? 0 : static_cast<std::uint64_t>(TwoOverPi[j]);
    }
#pragma GCC unroll 8
    for (int i = 0; i <= FirstLast; ++i)
        q[i] = x[0] * f[LastX + i] + x[1] * f[LastX + i - 1] + x[2] * f[LastX + i - 2];
    std::int32_t iq[FirstLast + 2];
    std::uint64_t top = q[FirstLast];
#pragma GCC unroll 8
    for (int i = 0; i < FirstLast; ++i) {
        iq[i] = static_cast<std::int32_t>(top & 0xFFFFFF);
        top = q[FirstLast - i - 1] + (top >> 24);
    }
    // top * 2^q0, with q0 < 3: its integer part mod 8 and its fraction.
    int n;
    double z;
    if (q0 >= 0) {
        n = static_cast<int>((top << q0) & 7);
        z = 0.0;
    } else {
        n = static_cast<int>((top >> -q0) & 7);
        z = TimesPowerOfTwo(static_cast<double>(top & ((std::uint64_t { 1 } << -q0) - 1)), q0);
    }
    int ih;
    TakeHalf(iq, TFixed<FirstLast>(), q0, z, n, ih);
    if (z == 0.0)
        return false;
    z = TimesPowerOfTwo(z, -q0);
    if (z >= Two24) {
        double fw;
        iq[FirstLast] = SplitPiece(z, fw);
        iq[FirstLast + 1] = static_cast<std::int32_t>(fw);
        TimesPiOverTwo(iq, TFixed<FirstLast + 1>(), q0 + 24, ih, y);
    } else {
        iq[FirstLast] = static_cast<std::int32_t>(z);
        TimesPiOverTwo(iq, TFixed<FirstLast>(), q0, ih, y);
    }
    quadrant = n & 7;
    return true;
}

struct TExtendedWords {
    std::uint64_t Significand;
    std::uint16_t SignAndExponent;
};

TExtendedWords WordsOf(const long double& a)
{
    TExtendedWords words;
    std::memcpy(&words.Significand, &a, sizeof words.Significand);
    std::memcpy(&words.SignAndExponent, reinterpret_cast<const unsigned char*>(&a) + 8, sizeof words.SignAndExponent);
    return words;
}

// The library's test for |a| <= pi/4, which reads the first 32 bits of the significand only.
bool WithinQuarterPi(TExtendedWords words)
{
    const int exponent = words.SignAndExponent & 0x7FFF;
    return exponent < 0x3FFE || (exponent == 0x3FFE && (words.Significand >> 32) <= 0xC90FDAA2u);
}

// a - n pi/2 as y0 + y1 and n (mod 8, of the sign of a), for a beyond pi/4 and below 2^63 with its
// integer bit set; false where the reduction here cannot give it.
[[gnu::always_inline]] inline bool Reduce(long double a, TExtendedWords words, long double& y0, long double& y1, int& n)
{
    const int exponent = (words.SignAndExponent & 0x7FFF) - 0x3FFF;
    if (exponent >= 63 || (words.Significand >> 63) == 0)
        return false;
    const auto high = static_cast<std::uint32_t>(words.Significand >> 32);
    const auto low = static_cast<std::uint32_t>(words.Significand);
    const std::uint64_t pieces[3] = { high >> 8, ((high << 16) | (low >> 16)) & 0xFFFFFF, (low << 8) & 0xFFFFFF };
    double t[2];
    int quadrant = 0;
    if (!ReducePiecesCommonly(pieces, exponent - 23, t, quadrant)) {
        const double asDoubles[3] = { static_cast<double>(pieces[0]), static_cast<double>(pieces[1]),
            static_cast<double>(pieces[2]) };
        if (!ReducePieces(asDoubles, exponent - 23, t, quadrant))
            return false;
    }
    y0 = static_cast<long double>(t[0]) + static_cast<long double>(t[1]);
    y1 = t[1] - (y0 - t[0]);
    n = quadrant;
    if (a < 0) {
        y0 = -y0;
        y1 = -y1;
        n = -n;
    }
    return true;
}

// ---- The kernels: sine and cosine of y0 + y1 for |y0| <= pi/4 ----

// Near 0, polynomials in z = x^2.
constexpr long double Sin[] = { -0xa.aaaaaaaaaaaaaabp-6L, 0x8.888888888888889p-10L, -0xd.00d00d00d00d00dp-16L,
    0xb.8ef1d2ab6399c7dp-22L, -0xd.7322b3faa270b64p-29L, 0xb.092309d408a402ap-36L, -0xd.73f9ead779863dep-44L,
    0xc.a8808ad55fc3d67p-52L };
constexpr long double Cos[] = { -0.5L, 0xa.aaaaaaaaaaaaaabp-8L, -0xb.60b60b60b60b60bp-13L, 0xd.00d00d00d00d00dp-19L,
    -0x9.3f27dbbc4fad541p-25L, 0x8.f76c77fc40e8f49p-32L, -0xc.9cba4b49154b00fp-40L, 0xd.72fc0cbe5e6e57cp-48L };
// Within 1/256 of a table point, shorter ones: sin l / l - 1 and cos l - 1.
constexpr long double ShortSin[] = { -0xa.aaaaaaaaaaaaaabp-6L, 0x8.888888888888889p-10L, -0xd.00d00d00d00d00dp-16L,
    0xb.8ef1d2ab6320635p-22L, -0xd.73227748623ee39p-29L };
constexpr long double ShortCos[] = { -0.5L, 0xa.aaaaaaaaaaaaaabp-8L, -0xb.60b60b60b60b60bp-13L,
    0xd.00d00d00cf7016ep-19L, -0x9.3f27aee731be586p-25L };

// The table points h = 0.1484375 + k/128 for k = 0 to 82: cos h and sin h, each as the extended value
// nearest to it and the extended value nearest to what that leaves (scripts/sincos-table.py).
struct TTablePoint {
    long double CosHigh, CosLow, SinHigh, SinLow;
};
constexpr TTablePoint Table[] = {
    { 0xf.d2f5320e1b79021p-4L, -0xc.9644ba0ce10c6abp-69L,
      0x9.77142f255c47436p-6L, 0xb.c3e8847ea1c67adp-71L },
    { 0xf.ce1a053e621438bp-4L, 0xd.ac18edd188b7e15p-69L,
      0x9.f598962eb365a90p-6L, -0xa.665264d1bc1535ep-71L },
    { 0xf.c8ffa01ba680741p-4L, 0xf.c0b2c561b3fbe40p-69L,
      0xa.73f526e2f93d995p-6L, -0xc.49aa7f1a07decb6p-71L },
    { 0xf.c3a6170f767ac73p-4L, 0xb.ac7b3353a873c3bp-69L,
      0xa.f227e7d09379521p-6L, 0xe.f3e701d928a4a96p-71L },
    { 0xf.be0d7f7fef11e71p-4L, -0xa.b788ea81612b750p-69L,
      0xb.702ee02d26a5fffp-6L, -0xc.b1722e072462085p-72L },
    { 0xf.b835efcf670dd2dp-4L, -0xc.80c36dcb408af61p-71L,
      0xb.ee0817dd795a8adp-6L, 0xb.50e23c97c2b12c4p-71L },
    { 0xf.b21f7f5c156696bp-4L, 0xa.c1fe28ac5fd7667p-76L,
      0xc.6bb1977d54a1dbep-6L, 0xb.b3a688d59c4c91cp-74L },
    { 0xf.abca467fb3cb8f2p-4L, -0xb.e583f89c5731487p-70L,
      0xc.e9296867618919cp-6L, 0x8.7b016226fa7d28ap-71L },
    { 0xf.a5365e8f1d3ca28p-4L, -0x8.3c494512a3364d0p-69L,
      0xd.666d94bd03b2667p-6L, 0xf.895052642b0ef0bp-71L },
    { 0xf.9e63e1d9e8b6f6fp-4L, 0xb.8a5aeb96d7b6704p-70L,
      0xd.e37c276e30ccb38p-6L, 0xd.2b53d865582e452p-72L },
    { 0xf.9752eba9fff6b99p-4L, -0xf.7a82a4a9f56ad9ap-69L,
      0xe.60532c4144d14f3p-6L, -0xd.09bc87c6b2b990ap-73L },
    { 0xf.90039843324f9b9p-4L, 0x8.082d833096d97dap-69L,
      0xe.dcf0afdad2e7d9ap-6L, 0xe.f9499c81f0d9651p-72L },
    { 0xf.887604e2c39dbb2p-4L, 0xe.4ec5825059a78a0p-72L,
      0xf.5952bfc572d15e8p-6L, 0xf.ca854698aba3304p-72L },
    { 0xf.80aa4fbef750ba8p-4L, -0xf.859868d40d60eb8p-69L,
      0xf.d5776a798abb5d4p-6L, 0x9.debdc7351e8b1afp-71L },
    { 0xf.78a098069792dabp-4L, -0x8.6c237b4dc9074b3p-69L,
      0x8.28ae5fb28aadcc9p-5L, -0xc.29dfd8ec7722b84p-72L },
    { 0xf.7058fde0788dfc8p-4L, 0xb.71fd10f13c9e84ap-73L,
      0x8.66806779b21acc1p-5L, -0xc.28324f8ad1eeeb9p-70L },
    { 0xf.67d3a26af7d07aap-4L, 0x9.7ada855f1800d00p-69L,
      0x8.a430d54a6ef5641p-5L, 0xe.fc9493d4b8e81aap-70L },
    { 0xf.5f10a7bb77d3dfap-4L, 0xc.1da8b5784278328p-72L,
      0x8.e1beb2635c3b28cp-5L, 0xe.dfc1b9fe8ffc637p-73L },
    { 0xf.561030ddd7a7896p-4L, 0xe.a9f4a32c6521555p-72L,
      0x9.1f29088d579ad62p-5L, -0x8.0334eff185e4d91p-72L },
    { 0xf.4cd261d3e6c15bbp-4L, 0xd.a721d618c34ab00p-70L,
      0x9.5c6ee21f5a4f915p-5L, 0xa.7133e5b00d466e7p-70L },
    { 0xf.43575f94d4f6b27p-4L, 0xb.d7eddac534a992bp-70L,
      0x9.998f4a024fc3bc2p-5L, -0xd.252fcf3f4e6b821p-70L },
    { 0xf.399f500c9e9fd38p-4L, -0xa.2cd51b384a8ef12p-69L,
      0x9.d6894bb4e9ec004p-5L, 0xf.554121e0e69c511p-73L },
    { 0xf.2faa5a1b74e82fdp-4L, 0xc.3f40bf22ee701d2p-69L,
      0xa.135bf34f734b41fp-5L, -0xe.3ab82e2cfaf335fp-71L },
    { 0xf.2578a595224dd2ep-4L, 0xd.7f45d65f3398ceap-69L,
      0xa.50064d879e90304p-5L, 0xe.e9aec23ab20b082p-70L },
    { 0xf.1b0a5b406b526d9p-4L, -0xf.275402a46e5e467p-69L,
      0xa.8c8767b453bd367p-5L, -0xa.3aa8443c3334130p-70L },
    { 0xf.105fa4d66b607a6p-4L, 0xf.a89c084e4a40887p-69L,
      0xa.c8de4fd17acb97cp-5L, 0xe.97587fc195c8a44p-70L },
    { 0xf.0578ad01ede7080p-4L, -0xb.8c7ec4728cf6a02p-69L,
      0xb.050a1483c3ba8d9p-5L, -0x9.fd15dbb32444032p-76L },
    { 0xe.fa559f5ec3aec3ap-4L, 0x9.d6066324f145a84p-69L,
      0xb.4109c51c6bfb44fp-5L, -0x9.202444aace28b31p-72L },
    { 0xe.eef6a879146af0cp-4L, -0xc.8d42ba2bea7e584p-73L,
      0xb.7cdc719d012aa85p-5L, 0xf.053ba76834d9210p-70L },
    { 0xe.e35bf5ccac89053p-4L, -0xc.9b889232cb16e07p-70L,
      0xb.b8812abb2109e91p-5L, 0xa.519d68926379761p-70L },
    { 0xe.d785b5c44741b45p-4L, -0xd.8752868c598ebd6p-69L,
      0xb.f3f701e436a6c94p-5L, -0xe.f36afd6bc774eb4p-70L },
    { 0xe.cb7417b8d4ee3ffp-4L, -0xf.21516fe3156dc38p-70L,
      0xc.2f3d094134a4b15p-5L, -0xf.c592814c7f06b68p-70L },
    { 0xe.bf274bf0bda4f62p-4L, 0x8.8fcad4126c4cf32p-69L,
      0xc.6a5253ba4c97a89p-5L, 0x8.0ba9d98c9762aa3p-70L },
    { 0xe.b29f839f201fd14p-4L, -0x8.d90d2fb0dd2b0e2p-69L,
      0xc.a535f4faa36252cp-5L, 0xc.7b065f02a102847p-70L },
    { 0xe.a5dcf0e30cf03e7p-4L, -0xd.1221e9c27b35d41p-69L,
      0xc.dfe701740288214p-5L, -0xe.32e6fa7ae02d015p-71L },
    { 0xe.98dfc6c6be031e6p-4L, 0xd.d3089cbdd18a75bp-72L,
      0xd.1a648e628664f2ep-5L, 0xe.f1c4af313337712p-70L },
    { 0xe.8ba8393eca7821bp-4L, -0xb.5384f96dc93dfddp-69L,
      0xd.54adb1d0493b69dp-5L, 0xd.829d87f8fe79567p-70L },
    { 0xe.7e367d2956cfb17p-4L, -0x9.2abdc357cc65ff5p-69L,
      0xd.8ec182990b0b4a4p-5L, -0x9.0b2e67d464eb54ep-70L },
    { 0xe.708ac84d4172a3ep-4L, 0x9.cdd98884d0a7850p-70L,
      0xd.c89f186dd621439p-5L, -0xa.d2f6c3ff0b2b846p-72L },
    { 0xe.62a551594b970a7p-4L, 0xe.162ba83a981c908p-69L,
      0xe.02458bd8a05191ap-5L, -0xc.c540b02cbf333c8p-76L },
    { 0xe.54864fe33e8575dp-4L, -0xa.81485e3461c9cafp-69L,
      0xe.3bb3f63fe8cef0ap-5L, 0xe.b2e5c2a7d9ca71cp-70L },
    { 0xe.462dfc670d421abp-4L, 0xf.468564048a3c51bp-70L,
      0xe.74e971ea528f6d0p-5L, 0xd.d7b494759fd810cp-71L },
    { 0xe.379c9045f29d518p-4L, -0xe.dfdd56da0f7ea13p-70L,
      0xe.ade51a023b30a51p-5L, 0x9.129d7f0a71de6f6p-70L },
    { 0xe.28d245c58baef72p-4L, 0x8.9788caaf000f10ep-70L,
      0xe.e6a60a994e4d21bp-5L, -0xc.e47a38099865318p-70L },
    { 0xe.19cf580eeec046bp-4L, -0xb.d7ba0b16ff02621p-69L,
      0xf.1f2b60ac153477bp-5L, -0x9.042133f11e39cf7p-71L },
    { 0xe.0a94032dbea7ceep-4L, -0x8.444c4ba0a0a4cf5p-69L,
      0xf.57743a2582f7f44p-5L, -0x9.b43c9b027c8499ap-70L },
    { 0xd.fb20840f3a9b36fp-4L, 0xf.5c58a2a6851216cp-69L,
      0xf.8f7fb5e27cbda2ep-5L, 0x8.4be29d496fec44fp-70L },
    { 0xd.eb7518814a7a932p-4L, -0x8.866ee7dec657c76p-69L,
      0xf.c74cf3b55e4b8cfp-5L, -0xd.5ea1a5feb97b4dfp-71L },
    { 0xd.db91ff318799173p-4L, -0x8.5b75a5eb8eec15dp-69L,
      0xf.fedb14697abd1f5p-5L, -0xa.cda2df492ba9884p-70L },
    { 0xd.cb7777ac4207051p-4L, 0xd.1e63c7d6f019d39p-69L,
      0x8.1b149ce34caa5a5p-4L, -0xc.d78397b01594aacp-71L },
    { 0xd.bb25c25b8260c15p-4L, -0x9.1843671366e48f4p-72L,
      0x8.369b434a372da7fp-4L, -0x9.46eb1c039263c3fp-69L },
    { 0xd.aa9d20860827064p-4L, -0x8.6b8fd85ea859b34p-74L,
      0x8.52010f4f0800521p-4L, 0xd.e2f6375851d4f42p-70L },
    { 0xd.99ddd44e44a43d5p-4L, -0xa.d717049ab7efbe4p-70L,
      0x8.6d45935ab396cb5p-4L, -0xd.ef0bee908d58655p-71L },
    { 0xd.88e820b1526311ep-4L, -0xa.a78410fcf9596b2p-70L,
      0x8.8868625b4e1dbb2p-4L, 0xc.4cc404cc08949c8p-70L },
    { 0xd.77bc4985e93a608p-4L, -0xd.89e5d1be510e510p-70L,
      0x8.a3690fc5bfc11c0p-4L, -0xd.5943b18caf5da17p-69L },
    { 0xd.665a937b4ef2b1fp-4L, 0xd.aa375adb3114883p-69L,
      0x8.be472f9776d809bp-4L, -0xd.477e8edbc29c299p-72L },
    { 0xd.54c3441844897fdp-4L, -0xe.0f581f3541c8b2dp-69L,
      0x8.d902565817ee784p-4L, -0xc.863865daff3fdcdp-69L },
    { 0xd.42f6a1b9f0168cep-4L, -0xf.ce3d09c3726cfb2p-72L,
      0x8.f39a191b2ba6123p-4L, -0xb.80b617c54b80058p-69L },
    { 0xd.30f4f392c357ab0p-4L, 0xc.c38bf514fb364ccp-69L,
      0x9.0e0e0d81ca67879p-4L, 0xd.992591d518502b8p-69L },
    { 0xd.1ebe81a95ee752ep-4L, 0x9.144d79a65add246p-69L,
      0x9.285dc9bc45dd9eap-4L, 0xf.40915ef33967106p-70L },
    { 0xd.0c5394d77222819p-4L, 0xb.c4ae6d806ae8e10p-69L,
      0x9.4288e48bd0335fcp-4L, 0x8.38997a524092f52p-69L },
    { 0xc.f9b476c897c25c6p-4L, -0x8.0315e45819ee2a1p-69L,
      0x9.5c8ef544210ec0cp-4L, -0xd.c76c85aabec2f5dp-69L },
    { 0xc.e6e171f92f2e27fp-4L, 0xc.8894c9fb110376cp-70L,
      0x9.766f93cd18413a7p-4L, -0xa.a07c607207aea89p-69L },
    { 0xc.d3dad1b5328a2e4p-4L, 0xb.3f327e9ea211034p-69L,
      0x9.902a58a45e27bedp-4L, 0xd.0825684d6cebdaap-69L },
    { 0xc.c0a0e21709883a4p-4L, -0xf.f6ee1ee5f811c43p-76L,
      0x9.a9bedcdf01b38dap-4L, -0xd.81850fbf0fc43aep-69L },
    { 0xc.ad33f00658fe5e8p-4L, 0x8.12ef03ce99a839bp-70L,
      0x9.c32cba2b14156efp-4L, 0xa.4ad89f0af32394dp-73L },
    { 0xc.99944936cf48c89p-4L, 0x8.ffc9ff3259eedbdp-71L,
      0x9.dc738ad14204e69p-4L, -0xc.a74fa5e0f4fb34ep-69L },
    { 0xc.85c23c26ed7b6f0p-4L, 0xa.77aa3623c94b411p-71L,
      0x9.f592e9b66a9cf90p-4L, 0xd.478f54782033309p-69L },
    { 0xc.71be181ecd6875dp-4L, -0xe.92d4f52fe19aefcp-71L,
      0xa.0e8a725d33c828cp-4L, 0x8.fd287ecf4d0afffp-71L },
    { 0xc.5d882d2ee48030cp-4L, 0xf.80fa51d303c6901p-69L,
      0xa.2759c0e79c35582p-4L, 0xa.4f8656abea80b83p-69L },
    { 0xc.4920cc2ec38fb89p-4L, 0xd.9c413ed844427e3p-71L,
      0xa.400072188acf49dp-4L, -0xa.53a31f687f1f2e4p-70L },
    { 0xc.348846bbd363134p-4L, -0xe.003a802c45d8fccp-69L,
      0xa.587e23555bb0808p-4L, 0xd.a05738cc59ba526p-69L },
    { 0xc.1fbeef380e4ffddp-4L, 0xb.4c27d90e45ec880p-69L,
      0xa.70d272a76a8d4b7p-4L, -0x9.7c4dbe3b5122dd2p-70L },
    { 0xc.0ac518c8b6ae711p-4L, -0x8.b90b8228de69d4ap-69L,
      0xa.88fcfebd9a8dd48p-4L, -0xe.861c48830ede337p-71L },
    { 0xb.f59b17550a44068p-4L, 0xe.b2d252cacf9e7c7p-69L,
      0xa.a0fd66eddb92123p-4L, 0xb.0a14834e446e281p-70L },
    { 0xb.e0413f84f2a771cp-4L, 0xc.2928d51197e9b44p-69L,
      0xa.b8d34b36acd9872p-4L, 0x8.769a1f632ebf1d7p-71L },
    { 0xb.cab7e6bfb2a14aap-4L, -0x9.dba7516b912826dp-69L,
      0xa.d07e4c409d08c50p-4L, -0xb.8adf5089ea7b68fp-69L },
    { 0xb.b4ff632a908f73fp-4L, -0xf.ab9f18d1899b12cp-70L,
      0xa.e7fe0b5fc786b2ep-4L, -0xd.323c52a1d7eb6efp-69L },
    { 0xb.9f180ba77dd0751p-4L, 0xc.51c26b52a105320p-69L,
      0xa.ff522a954f2ba17p-4L, -0x9.88408efa4730286p-70L },
    { 0xb.890237d3bb3c285p-4L, -0x9.3d6bf58dfd280bep-69L,
      0xb.167a4c90d63c424p-4L, 0x9.9ea9276f98477a8p-69L },
    { 0xb.72be40067aaf2c0p-4L, 0xa.1b7b6f42987afaap-69L,
      0xb.2d7614b1f3aaa25p-4L, -0x8.34a477d62078d70p-70L },
    { 0xb.5c4c7d4f7dae916p-4L, -0xa.70f266169cb6ce6p-69L,
      0xb.44452709a597529p-4L, 0xb.226eca8694b3a22p-73L },
    { 0xb.45ad4975b1294cbp-4L, -0x8.d6cc2fc4dc37566p-70L,
      0xb.5ae7285bc10cf51p-4L, 0xa.ea708fd1f16f462p-69L },
};

constexpr long double TableStart = 0.1484375L;
constexpr long double TinyArgument = 0x1p-33L;

// sum over k of c[k] z^(k+1), innermost first.
template <std::size_t N>
long double Series(const long double (&c)[N], long double z)
{
    long double t = z * c[N - 1];
    for (std::size_t k = N - 1; k-- > 0;)
        t = z * (c[k] + t);
    return t;
}

// The table point h within 1/256 of |x|.
const TTablePoint& NearestPoint(long double absX, long double& h)
{
    const long double scaled = 128 * (absX - (TableStart - 1.0L / 256.0L));
    // scaled, at least 0.5, rounded down: through a double, which spares the x87 the change of its
    // rounding mode that a conversion of its own takes, and which stalls it. The double may round up
    // to the next whole number, which the comparison takes back.
    int index = static_cast<int>(static_cast<double>(scaled));
    if (index > scaled)
        --index;
    h = TableStart + index / 128.0;
    return Table[index];
}

// Below the table: polynomials in z = x^2; the cosine's depends on |x| alone.
long double SineBelowTable(long double x)
{
    if (std::fabs(x) < TinyArgument)
        return x;
    const long double z = x * x;
    return x + x * Series(Sin, z);
}

long double CosineBelowTable(long double absX)
{
    if (absX < TinyArgument)
        return 1.0L;
    return 1.0L + Series(Cos, absX * absX);
}

// Beyond it: the table point h within 1/256 of |x|, and the sine and cosine less one of what lies
// past it, l = tail - (h - |x|) for a tail of |x| (the tail of x, its sign turned with x's), or
// |x| - h without one.
struct TNearPoint {
    const TTablePoint* Point;
    long double SinL, CosLMinus1;
};

[[gnu::always_inline]] inline TNearPoint NearPoint(long double absX, long double tailOfAbsX, bool tail)
{
    long double h;
    const TTablePoint& point = NearestPoint(absX, h);
    const long double l = tail ? tailOfAbsX - (h - absX) : absX - h;
    const long double z = l * l;
    return { &point, l * (1.0L + Series(ShortSin, z)), Series(ShortCos, z) };
}

// sin and cos of h + l from the table's values at h.
[[gnu::always_inline]] inline long double SineNear(const TNearPoint& near)
{
    const TTablePoint& p = *near.Point;
    return p.SinHigh + (p.SinLow + p.SinHigh * near.CosLMinus1 + p.CosHigh * near.SinL);
}

[[gnu::always_inline]] inline long double CosineNear(const TNearPoint& near)
{
    const TTablePoint& p = *near.Point;
    return p.CosHigh + (p.CosLow - (p.SinHigh * near.SinL - p.CosHigh * near.CosLMinus1));
}

// sin(x + y) for |x| <= pi/4 and a tail y of x below its last bit, or sin x without a tail.
[[gnu::always_inline]] inline long double KernelSin(long double x, long double y, bool tail)
{
    const long double absX = std::fabs(x);
    if (absX < TableStart)
        return SineBelowTable(x);
    const long double s = SineNear(NearPoint(absX, x < 0 ? -y : y, tail));
    return x < 0 ? -s : s;
}

// cos(x + y) for |x| <= pi/4 and a tail y of x below its last bit (0 for none).
[[gnu::always_inline]] inline long double KernelCos(long double x, long double y)
{
    // The library tests the sign bit; a comparison, which the x87 answers without a stall, differs
    // from it only at -0, which gives 1 either way.
    const long double absX = x < 0 ? -x : x;
    if (absX < TableStart)
        return CosineBelowTable(absX);
    return CosineNear(NearPoint(absX, x < 0 ? -y : y, true));
}

// KernelSin and KernelCos of one argument at once, the point and the series near it computed once.
// The sine's l is the cosine's too: the cosine takes a tail of 0 where the sine has none, which gives
// the same value, at most a zero of the other sign, from which both series and both results come out
// the same.
[[gnu::always_inline]] inline void KernelSinCos(long double x, long double y, bool tail, long double& sine, long double& cosine)
{
    const long double absX = std::fabs(x);
    if (absX < TableStart) {
        sine = SineBelowTable(x);
        cosine = CosineBelowTable(absX);
        return;
    }
    const TNearPoint near = NearPoint(absX, x < 0 ? -y : y, tail);
    const long double s = SineNear(near);
    sine = x < 0 ? -s : s;
    cosine = CosineNear(near);
}

// ---- Here or in the library ----

// sinl(a), cosl(a) or both, here; false where the library must give them.
bool SinCosHere(const long double& a, long double* sine, long double* cosine)
{
    const TExtendedWords words = WordsOf(a);
    const bool both = sine != nullptr && cosine != nullptr;
    if (WithinQuarterPi(words)) {
        if (both)
            KernelSinCos(a, 0.0L, false, *sine, *cosine);
        else if (sine != nullptr)
            *sine = KernelSin(a, 0.0L, false);
        else
            *cosine = KernelCos(a, 0.0L);
        return true;
    }
    long double y0, y1;
    int n;
    if (!Reduce(a, words, y0, y1, n))
        return false;
    // The quadrant picks the kernel and the sign.
    long double s = 0, c = 0;
    if (both)
        KernelSinCos(y0, y1, true, s, c);
    else if ((n & 1) == (sine != nullptr ? 0 : 1))
        s = KernelSin(y0, y1, true);
    else
        c = KernelCos(y0, y1);
    switch (n & 3) {
    case 0:
        if (sine != nullptr)
            *sine = s;
        if (cosine != nullptr)
            *cosine = c;
        break;
    case 1:
        if (sine != nullptr)
            *sine = c;
        if (cosine != nullptr)
            *cosine = -s;
        break;
    case 2:
        if (sine != nullptr)
            *sine = -s;
        if (cosine != nullptr)
            *cosine = -c;
        break;
    default:
        if (sine != nullptr)
            *sine = -c;
        if (cosine != nullptr)
            *cosine = s;
        break;
    }
    return true;
}

bool SameBits(long double a, long double b)
{
    const TExtendedWords wa = WordsOf(a), wb = WordsOf(b);
    return wa.Significand == wb.Significand && wa.SignAndExponent == wb.SignAndExponent;
}

bool AgreesAt(long double a)
{
    long double sine = 0, cosine = 0;
    if (!SinCosHere(a, &sine, &cosine))
        return true;
    return SameBits(sine, ::sinl(a)) && SameBits(cosine, ::cosl(a));
}

// The first comparison with the library: for every table point and quadrant, an argument near that
// point of the quadrant, of alternating sign; others near 0, near multiples of pi/2 and of every size
// up to 2^63.
bool AgreesWithLibrary()
{
    constexpr long double HalfPi = 0x1.921fb54442d18469898cc51701b8p+0L;
    bool agrees = true;
    for (int k = 0; k < static_cast<int>(std::size(Table)); ++k)
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const long double offset = TableStart + k / 128.0L + ((k + quadrant) % 3 - 1) / 512.0L;
            const long double a = quadrant * HalfPi + offset;
            agrees = agrees && AgreesAt((k + quadrant) % 2 == 0 ? a : -a);
        }
    for (const long double a : { 0x1p-40L, 1e-5L, 0.1L, 0.7L, 1.0L, 3.0L, 100.0L, 0x1p20L + 0.3L, 1e12L, 0x1.fffp62L })
        agrees = agrees && AgreesAt(a) && AgreesAt(-a);
    // The extended values nearest to multiples of pi/2, where the reduction cancels the most.
    for (const long double m : { 1.0L, 2.0L, 3.0L, 4.0L, 1000.0L, 0x1p30L })
        agrees = agrees && AgreesAt(m * HalfPi) && AgreesAt(std::nextafter(m * HalfPi, 0.0L));
    return agrees;
}

[[gnu::always_inline]] inline bool ComputesHere()
{
    static const bool here = AgreesWithLibrary();
    return here;
}

} // namespace

bool ExtendedSinCosComputesHere() { return ComputesHere(); }

long double ExtendedSin(long double a)
{
    long double sine;
    if (ComputesHere() && SinCosHere(a, &sine, nullptr))
        return sine;
    return ::sinl(a);
}

long double ExtendedCos(long double a)
{
    long double cosine;
    if (ComputesHere() && SinCosHere(a, nullptr, &cosine))
        return cosine;
    return ::cosl(a);
}

void ExtendedSinCos(const long double& a, long double& sine, long double& cosine)
{
    if (!ComputesHere() || !SinCosHere(a, &sine, &cosine))
        ::sincosl(a, &sine, &cosine);
}
