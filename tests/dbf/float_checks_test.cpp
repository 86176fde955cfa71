/*
 * Runs division, square root, narrowing to double and rounding to a 64-bit integer over ordinary
 * and extreme inputs, and expects a failure with a fixed message where the result would be invalid
 * or infinite. ErrorMessageOf turns each failure into its text, so one table can cover several
 * operations. Results that are merely too small, and negative zeros, must pass. Literals such as
 * 1e4000L need the 80-bit long double, because a double ends near 1.8e308. The tests share only
 * constants, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

using test::ErrorMessageOf;

struct FailureCase {
    const char* name;
    // Returns nothing: the result is dropped, because only the failure counts.
    std::function<void()> operation;
    const char* message;
};

TEST(FloatChecks, RaiseTheMessageOfEachFloatingPointFailure) {
    // A NaN or 0/0 is an invalid operation even though the divisor is zero; only a nonzero
    // dividend, however tiny, gives division by zero. 2^63-1/2 fits exactly in 64 mantissa bits
    // and ties between 2^63-1 and the even 2^63, which is out of range, so it fails.
    const FailureCase cases[] = {
        {"0/0", [] { CheckedDivide(0.0L, 0.0L); }, kInvalidOperation},
        {"0/-0", [] { CheckedDivide(0.0L, -0.0L); }, kInvalidOperation},
        {"NaN/0", [] { CheckedDivide(kNaN, 0.0L); }, kInvalidOperation},
        {"inf/inf", [] { CheckedDivide(kInf, kInf); }, kInvalidOperation},
        {"NaN/2", [] { CheckedDivide(kNaN, 2.0L); }, kInvalidOperation},
        {"1/0", [] { CheckedDivide(1.0L, 0.0L); }, kDivisionByZero},
        {"-5/0", [] { CheckedDivide(-5.0L, 0.0L); }, kDivisionByZero},
        {"1e-4000/-0", [] { CheckedDivide(1e-4000L, -0.0L); }, kDivisionByZero},
        {"1e4000/1e-4000", [] { CheckedDivide(1e4000L, 1e-4000L); }, kOverflow},
        {"sqrt(-1)", [] { CheckedSqrt(-1.0L); }, kInvalidOperation},
        {"sqrt(-1e-4000)", [] { CheckedSqrt(-1e-4000L); }, kInvalidOperation},
        {"sqrt(NaN)", [] { CheckedSqrt(kNaN); }, kInvalidOperation},
        {"Checked(inf)", [] { Checked(kInf); }, kOverflow},
        {"Checked(-inf)", [] { Checked(-kInf); }, kOverflow},
        {"Checked(NaN)", [] { Checked(kNaN); }, kInvalidOperation},
        {"StoreDouble(1e400)", [] { StoreDouble(1e400L); }, kOverflow},
        {"StoreDouble(-1e400)", [] { StoreDouble(-1e400L); }, kOverflow},
        {"StoreDouble(inf)", [] { StoreDouble(kInf); }, kOverflow},
        {"StoreDouble(NaN)", [] { StoreDouble(kNaN); }, kInvalidOperation},
        {"RoundToInt64(2^63)", [] { RoundToInt64(9223372036854775808.0L); }, kInvalidOperation},
        {"RoundToInt64(-2^63-1)", [] { RoundToInt64(-9223372036854775809.0L); }, kInvalidOperation},
        {"RoundToInt64(1e19)", [] { RoundToInt64(1e19L); }, kInvalidOperation},
        {"RoundToInt64(2^63-1/2)", [] { RoundToInt64(9223372036854775807.5L); }, kInvalidOperation},
        {"RoundToInt64(-inf)", [] { RoundToInt64(-kInf); }, kInvalidOperation},
        {"RoundToInt64(NaN)", [] { RoundToInt64(kNaN); }, kInvalidOperation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorMessageOf(c.operation), c.message);
    }
}

TEST(FloatChecks, PassValidResultsUnderflowAndSignedZeros) {
    EXPECT_EQ(CheckedDivide(1.0L, 4.0L), 0.25L);
    EXPECT_EQ(CheckedDivide(1.0L, 3.0L), 1.0L / 3.0L);  // extended, not rounded to a double
    // Widening the 53-bit quotient does not restore its lost bits, so equality here would mean the
    // division had passed through a double.
    EXPECT_NE(CheckedDivide(1.0L, 3.0L), static_cast<long double>(1.0 / 3.0));
    EXPECT_EQ(CheckedDivide(0.0L, 7.0L), 0.0L);
    // The quotient, 1e-8000, lies far below the smallest positive 80-bit value, about 3.6e-4951.
    EXPECT_EQ(CheckedDivide(1e-4000L, 1e4000L), 0.0L);  // underflow passes
    EXPECT_EQ(CheckedSqrt(2.25L), 1.5L);
    // Tests the sign bit because -0 == 0 would hold for either sign.
    EXPECT_TRUE(std::signbit(CheckedSqrt(-0.0L)));  // √-0 is -0, not a failure
    EXPECT_EQ(Checked(-7.5L), -7.5L);
    EXPECT_EQ(Checked(LDBL_MAX), LDBL_MAX);
}

TEST(FloatChecks, StoreDoubleRoundsToTheNearestDouble) {
    EXPECT_EQ(StoreDouble(0.1L), 0.1);
    EXPECT_EQ(StoreDouble(1.0L / 3.0L), 1.0 / 3.0);
    EXPECT_EQ(StoreDouble(1e-400L), 0.0);       // underflow passes
    EXPECT_EQ(StoreDouble(-1e-320L), -1e-320);  // a subnormal double
    EXPECT_EQ(StoreDouble(DBL_MAX), DBL_MAX);
    // Above DBL_MAX but within half a unit of it: rounds down to DBL_MAX, no overflow.
    const long double justAbove = static_cast<long double>(DBL_MAX) * (1.0L + 0x1p-55L);
    // The excess is about 2^969, a quarter of the 2^971 spacing between doubles at this size.
    EXPECT_EQ(StoreDouble(justAbove), DBL_MAX);
    // Past the midpoint between DBL_MAX and 2^1024: rounds up out of range.
    const long double pastMidpoint = static_cast<long double>(DBL_MAX) * (1.0L + 0x1p-53L);
    // The product is still finite as a long double, so the overflow arises only in the narrowing.
    EXPECT_EQ(ErrorMessageOf([&] { StoreDouble(pastMidpoint); }), kOverflow);
}

TEST(FloatChecks, RoundToInt64GoesToTheNearestWithTiesToEven) {
    struct Case {
        long double value;
        std::int64_t expected;
    };
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. By the same rule -(2^63-1/2)
    // becomes -2^63, which still fits, unlike its positive twin.
    const Case cases[] = {
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {-3.5L, -4},
        {0.5L, 0},
        {1.5L, 2},
        {-0.5L, 0},
        {2.4999999999L, 2},
        {2.5000000001L, 3},
        {-7.6L, -8},
        {12345678901.5L, 12345678902},
        {9223372036854775807.0L, std::numeric_limits<std::int64_t>::max()},
        {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()},
        {-9223372036854775807.5L, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775806.5L, 9223372036854775806},
        {4611686018427387903.5L, 4611686018427387904},  // exact in 80 bits, a tie
    };
    for (const auto& c : cases) {
        // The trace shows a double, so the largest values print rounded.
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(RoundToInt64(c.value), c.expected);
    }
    // Halves and near-halves at every scale, as nearbyint rounds them.
    std::mt19937_64 random(63);
    for (int i = 0; i < 100000; ++i) {
        // The scale runs from -2 to 61, which keeps magnitudes below 2^scale, from under 1/4 to
        // under 2^61.
        const int scale = static_cast<int>(random() % 64) - 2;
        long double value = std::ldexp(static_cast<long double>(random() >> 1), scale - 63);
        // Every second value becomes an exact tie; below 2^61 the added half still fits in the
        // mantissa.
        if (i % 2 == 0) value = std::floor(value) + 0.5L;
        if (i % 3 == 0) value = -value;
        if (!(value < 9223372036854775808.0L && value >= -9223372036854775808.0L)) continue;
        SCOPED_TRACE(static_cast<double>(value));
        // nearbyint follows the current rounding mode, so this relies on the default, nearest with
        // ties to even. ASSERT stops at the first mismatch rather than reporting thousands.
        ASSERT_EQ(RoundToInt64(value), static_cast<std::int64_t>(std::nearbyint(value)));
    }
}

// The build optimises (-O2); inputs the compiler cannot see must still be checked at run time.
TEST(FloatChecks, ChecksHoldWithValuesUnknownToTheOptimiser) {
    // Each read of a volatile must really happen, so no result can be folded at compile time.
    volatile long double zero = 0.0L;
    volatile long double one = 1.0L;
    volatile long double minusOne = -1.0L;
    volatile long double huge = 1e400L;
    volatile long double tie = 2.5L;
    EXPECT_EQ(ErrorMessageOf([&] { CheckedDivide(zero, zero); }), kInvalidOperation);
    EXPECT_EQ(ErrorMessageOf([&] { CheckedDivide(one, zero); }), kDivisionByZero);
    EXPECT_EQ(ErrorMessageOf([&] { CheckedSqrt(minusOne); }), kInvalidOperation);
    EXPECT_EQ(ErrorMessageOf([&] { StoreDouble(huge); }), kOverflow);
    EXPECT_EQ(ErrorMessageOf([&] {
                  // Thirteen factors make 1e5200, past the limit near 1.19e4932; twelve would give
                  // 1e4800, still finite.
                  Checked(huge * huge * huge * huge * huge * huge * huge * huge * huge * huge *
                          huge * huge * huge);
              }),
              kOverflow);
    EXPECT_EQ(RoundToInt64(tie), 2);
}

}  // namespace
}  // namespace kraneol
