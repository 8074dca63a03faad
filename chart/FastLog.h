// The natural logarithm that the mapping's quick test uses on logarithmic axes: inline, a
// dozen operations, and off by less than 2^-49 of its result for every double from the
// logarithmic floor (1e-100) up to the largest finite one. The quick test allows 2^-44
// (Mapping.h), so the mapping stays exact with room to spare; tests hold it to the bound
// against the extended-precision logarithm.
//
// x = z · 2^k with z in [0.6875, 1.375), taken apart on the bits; z falls into one of 128
// stretches (2^-8 wide below 1, 2^-7 above), whose centre c has ln c and 1/c in a table, and
// ln x = k · ln 2 + ln c + ln(1 + r), r = (z − c) · (1/c). z − c is exact (z and c lie within a
// factor 2), so r is off by at most 2^-52 of itself, and |r| ≤ 2^-8, where the series
// ln(1 + r) = r − r²/2 + … − r⁶/6 leaves out less than 2^-58.8 and its evaluation adds less
// than 2^-52 of itself (all but r is below 2^-9 of it, so the order of the steps hardly
// matters; they go in pairs of terms, which keeps the chain of dependent steps short).
//
// Next to 1 (|x − 1| < 2^-8), where the result is small and the table's centres would cancel,
// the same steps run with c = 1 (entry 128): k is 0 there, r is exactly x − 1 and the result is
// the series alone, whose missing terms are below 2^-50.8 of it.
//
// Elsewhere the result is at least ln(1 + 2^-8) > 0.998 · 2^-8 in size. With k = 0, ln c is at
// most about twice the result and the series about as large; the table's rounding of ln c and
// the two sums' roundings then stay below 7.1 · 2^-53 of the result, the series' errors below
// 2^-50.3 of it: under 2^-49.2 together. With k ≠ 0 the result is at least ln 1.375, |k · ln 2|
// at most 2.2 times it and ln c at most 1.2 times: ln 2 rounded to a double, the product, the
// table and the three sums stay below 10 · 2^-53 of the result, under 2^-49.6.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvb {

namespace fastlog {

// z's bits less this: the stretch in bits 45 … 51, k in the bits above.
inline constexpr std::uint64_t kOffset = 0x3fe6000000000000;
inline constexpr std::uint64_t kExponent = std::uint64_t{0xfff} << 52;
inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;
inline constexpr double kNearOneWidth = 0x1p-8;
// Each entry is four doubles, c, 1/c, ln c and 0, so that an entry's first double is at a
// slot number that the stretch's bits give shifted, and C and InvC load as one register.
// Entry 128 is for values next to 1.
inline constexpr std::size_t kEntry = 4, kNearOne = 128 * kEntry;

// ln c in extended precision for the table: 2 · atanh((c − 1) / (c + 1)), whose terms fall
// by a factor of at least 36 each for c in [0.6875, 1.375).
constexpr long double Ln(long double c) {
    const long double t = (c - 1) / (c + 1), t2 = t * t;
    long double power = t, sum = 0;
    for (int j = 0; j < 40; ++j, power *= t2) sum += power / (2 * j + 1);
    return 2 * sum;
}

struct alignas(32) TTable {
    double Slots[129 * kEntry];
};

constexpr TTable MakeTable() {
    TTable table{};
    for (std::uint64_t i = 0; i < 128; ++i) {
        const double c = std::bit_cast<double>(kOffset + (i << 45) + (std::uint64_t{1} << 44));
        table.Slots[i * kEntry] = c;
        table.Slots[i * kEntry + 1] = 1.0 / c;
        table.Slots[i * kEntry + 2] = static_cast<double>(Ln(c));
    }
    table.Slots[kNearOne] = 1.0;
    table.Slots[kNearOne + 1] = 1.0;
    table.Slots[kNearOne + 2] = 0.0;
    return table;
}

inline constexpr TTable kTable = MakeTable();

// The first slot of x's entry (bits, positive): its stretch, or entry 128 next to 1, which is
// |x − 1| < 2^-8 told on the bits, which order positive doubles.
inline constexpr std::uint64_t kNearOneLow = std::bit_cast<std::uint64_t>(1 - kNearOneWidth) + 1;
inline constexpr std::uint64_t kNearOneSpan = std::bit_cast<std::uint64_t>(1 + kNearOneWidth) - kNearOneLow;
inline std::size_t Slot(std::uint64_t bits) noexcept {
    return bits - kNearOneLow < kNearOneSpan ? kNearOne : static_cast<std::size_t>(((bits - kOffset) >> 45) & 127) * kEntry;
}

#if defined(__SSE2__)
// Two of each constant for the two lanes, loaded as one register each.
alignas(16) inline constexpr double kPairs[6][2] = {
    {-0.5, -0.5}, {1.0 / 3, 1.0 / 3}, {-0.25, -0.25}, {0.2, 0.2}, {-1.0 / 6, -1.0 / 6}, {kLn2, kLn2}};
alignas(16) inline constexpr std::uint64_t kBitPairs[2][2] = {{kOffset, kOffset}, {kExponent, kExponent}};
inline __m128d Pair(std::size_t i) noexcept { return _mm_load_pd(kPairs[i]); }
inline __m128i BitPair(std::size_t i) noexcept { return _mm_load_si128(reinterpret_cast<const __m128i*>(kBitPairs[i])); }
#endif

}  // namespace fastlog

// ln x for 1e-100 ≤ x ≤ the largest finite double (nothing else is asked of it).
inline double FastLog(double x) noexcept {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x), tmp = bits - fastlog::kOffset;
    const double* e = fastlog::kTable.Slots + fastlog::Slot(bits);
    const double k = static_cast<double>(static_cast<std::int64_t>(tmp) >> 52);
    const double z = std::bit_cast<double>(bits - (tmp & fastlog::kExponent));
    const double r = (z - e[0]) * e[1], r2 = r * r;
    const double q = (-0.5 + r * (1.0 / 3)) + r2 * ((-0.25 + r * 0.2) + r2 * (-1.0 / 6));
    return (k * fastlog::kLn2 + e[2]) + (r + r2 * q);
}

#if defined(__SSE2__)
// FastLog of x and y, the lanes of v, at once, with the same steps (and bound): the table
// lookups in ordinary registers, the arithmetic two lanes wide.
inline __m128d FastLogPair(__m128d v, double x, double y) noexcept {
    using fastlog::Pair;
    const std::uint64_t bx = std::bit_cast<std::uint64_t>(x), by = std::bit_cast<std::uint64_t>(y);
    const double* ex = fastlog::kTable.Slots + fastlog::Slot(bx);
    const double* ey = fastlog::kTable.Slots + fastlog::Slot(by);
    const double kx = static_cast<double>(static_cast<std::int64_t>(bx - fastlog::kOffset) >> 52);
    const double ky = static_cast<double>(static_cast<std::int64_t>(by - fastlog::kOffset) >> 52);
    const __m128i bits = _mm_castpd_si128(v);
    const __m128i tmp = _mm_sub_epi64(bits, fastlog::BitPair(0));
    const __m128d z = _mm_castsi128_pd(_mm_sub_epi64(bits, _mm_and_si128(tmp, fastlog::BitPair(1))));
    const __m128d cx = _mm_load_pd(ex), cy = _mm_load_pd(ey);
    const __m128d r = _mm_mul_pd(_mm_sub_pd(z, _mm_unpacklo_pd(cx, cy)), _mm_unpackhi_pd(cx, cy));
    // The series in pairs of terms (as FastLog takes it): a shorter chain of dependent steps.
    const __m128d r2 = _mm_mul_pd(r, r);
    const __m128d low = _mm_add_pd(Pair(0), _mm_mul_pd(r, Pair(1)));
    const __m128d high = _mm_add_pd(_mm_add_pd(Pair(2), _mm_mul_pd(r, Pair(3))), _mm_mul_pd(r2, Pair(4)));
    const __m128d series = _mm_add_pd(r, _mm_mul_pd(r2, _mm_add_pd(low, _mm_mul_pd(r2, high))));
    const __m128d logc = _mm_loadh_pd(_mm_load_sd(ex + 2), ey + 2);
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set_pd(ky, kx), Pair(5)), logc), series);
}
#endif

}  // namespace kvb
