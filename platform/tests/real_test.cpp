// Tests of the 6-byte real: rounding of every operation to the nearest real (checked against an
// exact integer model), range limits and runtime errors, rounding to integers, and the text
// conversions in both directions.
#include "platform/core/stop.h"
#include "platform/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "platform/runtime.h"

namespace platform {
namespace {

using u128 = unsigned __int128;

// One real at the top of the range has a last place worth 2^87, so the largest is 2^127 - 2^87 and
// half a unit there is 2^86. The overflow cases further down are built from these two steps.
constexpr double kSmallest = 0x1p-128;
constexpr double kLargest = 0x1.fffffffffep+126;  // (2 - 2^-39) * 2^126

// A value is a real when it is 0 or its magnitude is in range and the low 13 bits of the
// double's fraction are clear.
bool IsReal(double d) {
  // The format has a single zero, so a double holding -0.0 does not count as a real. Since -0.0 ==
  // 0.0 is true, a plain equality check would let it through.
  if (d == 0.0) return !std::signbit(d);
  const double a = std::fabs(d);
  // The mask covers the 52 - 39 = 13 fraction bits that a 40-bit significand leaves over. NaN
  // fails the two comparisons and so is rejected too.
  return a >= kSmallest && a <= kLargest && (detail::BitsOf(d) & 0x1FFF) == 0;
}

// --- An exact model of the format: value = Significand * 2^Exponent, 40-bit significand -------

struct Parts {
  bool Negative;
  // From 2^39 to 2^40 - 1 for a non-zero real, because the top bit is always set; 0 for zero.
  std::uint64_t Significand;
  // The weight of the significand's last bit, not of its leading one: 1.0 is held as 2^39 * 2^-39.
  int Exponent;
};

// Takes a double that is already a real; with more than 40 significant bits the cast would cut the
// rest off without rounding. For 2.0, frexp gives 0.5 and 2, so the result is 2^39 with exponent
// -38.
Parts Split(double d) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(d), &exponent);
  return {d < 0, static_cast<std::uint64_t>(std::ldexp(fraction, 40)), exponent - 40};
}

// Gives 0 for 0, which Nearest then passes through its exact path.
int BitWidth(u128 x) {
  int width = 0;
  while (x != 0) {
    x >>= 1;
    ++width;
  }
  return width;
}

// The nearest 40-bit value to (magnitude + a sticky fraction below one unit) * 2^exponent.
double Nearest(bool negative, u128 magnitude, int exponent, bool sticky) {
  // A magnitude of up to 40 bits is exact and skips the rounding, and the sticky fraction with it.
  // That is enough here: quotients arrive with at least 80 bits and roots with at least 60, so a
  // fraction is never dropped unnoticed.
  const int width = BitWidth(magnitude);
  if (width > 40) {
    const int shift = width - 40;
    // The bits about to be shifted out must be kept before the shift, as they decide the rounding.
    const u128 rest = magnitude & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    magnitude >>= shift;
    exponent += shift;
    // Above half goes up, below half stays, and a tie goes to the even neighbour unless the sticky
    // fraction shows that the true value lies above it. For 2^40 + 3 the shift is 1 and leaves
    // 2^39 + 1 with rest = half = 1; that is odd, so it becomes 2^39 + 2, and the result is 2^40 +
    // 4.
    if (rest > half || (rest == half && (sticky || (magnitude & 1) != 0))) ++magnitude;
  }
  // If the increment carried to 2^40 no renormalising is needed, since a double holds that power
  // exactly. The range of the real is not modelled: the model neither turns small results into 0
  // nor stops on large ones.
  const double value = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(magnitude)),
                                  exponent);
  return negative ? -value : value;
}

double ExactProduct(double a, double b) {
  const Parts x = Split(a), y = Split(b);
  // Two 40-bit significands give at most 80 bits, so the product is exact and has no sticky part.
  return Nearest(x.Negative != y.Negative, u128{x.Significand} * y.Significand,
                 x.Exponent + y.Exponent, false);
}

// The divisor must not be zero, as its significand is used in an integer division.
double ExactQuotient(double a, double b) {
  const Parts x = Split(a), y = Split(b);
  // Shifting by 80 keeps the numerator within 120 bits and leaves a quotient of 80 or more, far
  // beyond the 40 to be kept. What the integer division still loses is reported to Nearest as a
  // non-zero remainder.
  const u128 numerator = u128{x.Significand} << 80;
  return Nearest(x.Negative != y.Negative, numerator / y.Significand,
                 x.Exponent - y.Exponent - 80, numerator % y.Significand != 0);
}

// Operands within 80 binary places of each other, so the aligned sum fits in 128 bits.
double ExactSum(double a, double b) {
  Parts x = Split(a), y = Split(b);
  // Puts the operand with the larger exponent first, so that the shift below is not negative and
  // both significands count in units of y's last bit.
  if (x.Exponent < y.Exponent) std::swap(x, y);
  const u128 big = u128{x.Significand} << (x.Exponent - y.Exponent);
  const u128 small = y.Significand;
  if (x.Negative == y.Negative) return Nearest(x.Negative, big + small, y.Exponent, false);
  // Equal magnitudes of opposite sign cancel to a positive zero, whichever operand was negative.
  if (big == small) return 0.0;
  // The magnitudes are unsigned, so the smaller must be taken from the larger; the result has the
  // sign of the larger.
  return big > small ? Nearest(x.Negative, big - small, y.Exponent, false)
                     : Nearest(y.Negative, small - big, y.Exponent, false);
}

// Finds the root rounded down, one binary digit at a time, using only shifts and subtractions, so
// no floating-point rounding enters the model. x shrinks to the remainder as digits are accepted.
u128 IntegerSqrt(u128 x) {
  u128 root = 0;
  // The highest power of four that fits in 128 bits. The steps of two places keep it a power of
  // four, which the digit test relies on.
  u128 bit = u128{1} << 126;
  while (bit > x) bit >>= 2;
  while (bit != 0) {
    // For x = 10 the first bit is 4: x becomes 6 and root 4. With bit 1, 6 >= 5 holds, so x
    // becomes 1 and root 3, which is the root of 10 rounded down with remainder 1.
    if (x >= root + bit) {
      x -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

double ExactSqrt(double a) {
  const Parts x = Split(a);
  // An odd exponent may be negative, where % gives -1, so the test is for 0 and not for 1. For 2.0
  // the exponent is -38 and the shift 80: the root of 2^119 is taken, and its exponent is (-38 -
  // 80) / 2 = -59.
  const int shift = (x.Exponent % 2 == 0) ? 80 : 81;  // an even exponent after the shift
  const u128 scaled = u128{x.Significand} << shift;
  const u128 root = IntegerSqrt(scaled);
  // The root was rounded down, so squaring it again shows whether anything was lost. The halved
  // exponent is exact because the shift made it even.
  return Nearest(false, root, (x.Exponent - shift) / 2, root * root != scaled);
}

// A random real with a 40-bit significand and exponent in [low, high].
double RandomReal(std::mt19937_64& random, int low, int high, bool signed_ = true) {
  // The shift leaves 40 random bits, and setting bit 39 makes the leading one certain; without it,
  // smaller significands would fall below the requested exponent.
  const std::uint64_t significand = (random() >> 24) | (std::uint64_t{1} << 39);
  const int exponent = std::uniform_int_distribution<int>(low, high)(random);
  const double value = std::ldexp(static_cast<double>(significand), exponent - 39);
  // For unsigned values the sign bit is not drawn, so signed_ also changes how far the generator
  // advances.
  return signed_ && (random() & 1) ? -value : value;
}

// --- Arithmetic ---------------------------------------------------------------------------------

TEST(RealArithmetic, MatchesExactModelOnRandomOperands) {
  // The fixed seed makes a failing pair come back on the next run.
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 100000; ++i) {
    const double a = RandomReal(random, -20, 20);
    // These exponents differ by at most 70, which ExactSum can align, and keep sums, products and
    // quotients well inside the real's range, which the exact model does not check.
    const double b = RandomReal(random, -50, 20);
    const real x(a), y(b);
    ASSERT_EQ((x + y).ToDouble(), ExactSum(a, b)) << std::hexfloat << a << " + " << b;
    // The model has no subtraction of its own; adding the negated operand is exact because
    // negation does not round.
    ASSERT_EQ((x - y).ToDouble(), ExactSum(a, -b)) << std::hexfloat << a << " - " << b;
    ASSERT_EQ((x * y).ToDouble(), ExactProduct(a, b)) << std::hexfloat << a << " * " << b;
    ASSERT_EQ((x / y).ToDouble(), ExactQuotient(a, b)) << std::hexfloat << a << " / " << b;
    ASSERT_EQ(Sqrt(Abs(x)).ToDouble(), ExactSqrt(std::fabs(a))) << std::hexfloat << a;
  }
}

// Cases where the double result lies exactly halfway between two reals, so that rounding the
// double once more would pick the wrong neighbour (and exact ties, which go to even).
TEST(RealArithmetic, RoundsHalfwayDoubleResultsByTheExactValue) {
  enum Op { Add, Mul, Div, Root };
  struct Case {
    Op Operation;
    double A, B, Expected;
  };
  // In the fourth case the exact sum is 1 + 2^-40 + 2^-60. A double drops the last term and is
  // left with 1 + 2^-40, halfway between 1 and 1 + 2^-39, so rounding that again to even would
  // give 1 where the nearest real is 1 + 2^-39.
  const Case cases[] = {
      {Add, 0x1.b46e41505ap+0, 0x1.4eeb000186p-24, 0x1.b46e429f46p+0},
      {Add, 0x1.c97936f3e8p+0, 0x1.42abfff19cp-26, 0x1.c979374492p+0},
      {Add, 0x1.72dcc9c93p+0, 0x1.57bffe43c2p-30, 0x1.72dcc9ce8ep+0},
      {Add, 1.0, 0x1p-40 + 0x1p-60, 1.0 + 0x1p-39},  // just above halfway
      {Add, 1.0, -(0x1p-41 + 0x1p-61), 1.0 - 0x1p-40},  // just above halfway, going down
      {Add, 1.0, 0x1p-40, 1.0},                          // exact tie, to even
      {Add, 1.0 + 0x1p-39, 0x1p-40, 1.0 + 0x1p-38},      // exact tie, to even
      {Mul, 0x1.78eba28808p+0, 0x1.e1bf053adcp-13, 0x1.62a5fdf18ep-12},
      {Mul, 0x1.c582241f94p+0, 0x1.d497a688f4p-16, 0x1.9f0f486906p-15},
      {Mul, 0x1.89862073f2p+0, 0x1.566634f6a2p-17, 0x1.072b261b1ap-16},
      {Mul, 1.0 + 0x1p-39, 1.5, 1.5 + 0x1p-38},  // exact tie, to even
      {Mul, -(1.0 + 0x1p-39), 1.5, -(1.5 + 0x1p-38)},
      {Div, 0x1.93eec07142p+0, 0x1.0445f515aap-27, 0x1.8d4cfa6bcap+27},
      {Div, 0x1.6f07deeb66p+0, 0x1.1991042e16p-11, 0x1.4db43c7a4ep+11},
      {Div, 0x1.d33e372378p+0, 0x1.e5aa3c0572p-24, 0x1.ec9441a10ep+23},
      {Div, -0x1.d33e372378p+0, 0x1.e5aa3c0572p-24, -0x1.ec9441a10ep+23},
      {Div, 0x1.d33e372378p+0, -0x1.e5aa3c0572p-24, -0x1.ec9441a10ep+23},
      {Root, 0x1.d4d1af4beep+0, 0, 0x1.5a6f89236ap+0},
      {Root, 0x1.818dae28e8p+1, 0, 0x1.bc4d0d0296p+0},
      {Root, 0x1.1922a2a01p+1, 0, 0x1.7b655b90ccp+0},
  };
  for (const Case& c : cases) {
    const real a(c.A), b(c.B);
    // Shows that the operand was written as an exact real, so that a wrong result below comes from
    // the operation and not from construction.
    ASSERT_EQ(a.ToDouble(), c.A);
    real result;
    switch (c.Operation) {
      case Add: result = a + b; break;
      case Mul: result = a * b; break;
      case Div: result = a / b; break;
      // A root uses A alone; B is just a filler in those rows.
      case Root: result = Sqrt(a); break;
    }
    EXPECT_EQ(result.ToDouble(), c.Expected) << std::hexfloat << c.A << " op " << c.B;
  }
}

// A Bounded operation's result with the flag it set, from a flag clear before it.
struct BoundedResult {
  real Value;
  // Starts false because the operation receives it by reference, and the tests read it afterwards
  // whether or not it was written.
  bool Beyond = false;
};
// Turns the output flag into part of the return value, so that a call can stand inside a table row
// or be passed straight to a comparison.
template <real (*Operation)(real, real, bool&)>
BoundedResult Run(real a, real b) {
  BoundedResult result;
  result.Value = Operation(a, b, result.Beyond);
  return result;
}
const auto Sum = Run<BoundedSum>;
const auto Difference = Run<BoundedDifference>;
const auto Product = Run<BoundedProduct>;
const auto Quotient = Run<BoundedQuotient>;

// The Bounded operations round exactly as the operators do wherever these give a result:
// random operands of the exact model's test, halfway cases, and the ends of the range.
TEST(RealArithmetic, BoundedOperationsAreTheOperatorsWithinTheRange) {
  std::mt19937_64 random(20261220);
  // The operator's result is computed before this is called, so callers must pass only operands
  // for which the operator does not stop.
  const auto same = [](BoundedResult bounded, real expected) {
    return !bounded.Beyond && bounded.Value.ToDouble() == expected.ToDouble();
  };
  for (int i = 0; i < 100000; ++i) {
    // Both magnitudes stay below 2^125, so a sum or difference stays below 2^126 and cannot go
    // beyond the range. Small products and quotients may still fall to 0, which does not set the
    // flag.
    const real x(RandomReal(random, -128, 124)), y(RandomReal(random, -128, 124));
    SCOPED_TRACE(testing::Message() << std::hexfloat << x.ToDouble() << ", " << y.ToDouble());
    ASSERT_TRUE(same(Sum(x, x), x + x));
    ASSERT_TRUE(same(Sum(x, y), x + y));
    ASSERT_TRUE(same(Difference(x, y), x - y));
    const int ex = std::ilogb(x.ToDouble()), ey = std::ilogb(y.ToDouble());
    // With exponents adding up to at most 124 the product is below 2^126. Larger pairs are skipped
    // because the operator could stop the program there.
    if (ex + ey < 125) {
      ASSERT_TRUE(same(Product(x, y), x * y));
    }
    if (ex - ey < 125) {
      ASSERT_TRUE(same(Quotient(x, y), x / y));
    }
  }
  struct Case {
    double A, B;
  };
  const Case halfway[] = {{0x1.b46e41505ap+0, 0x1.4eeb000186p-24},
                          {1.0, 0x1p-40},
                          {0x1.78eba28808p+0, 0x1.e1bf053adcp-13},
                          {1.0 + 0x1p-39, 1.5},
                          {0x1.93eec07142p+0, 0x1.0445f515aap-27},
                          {0x1p-127, -0x1.8p-128},  // down to the smallest real
                          {0x1p-100, 0x1p-29}};      // a product below the smallest real
  for (const Case& c : halfway) {
    const real a(c.A), b(c.B);
    SCOPED_TRACE(c.A);
    EXPECT_TRUE(same(Sum(a, b), a + b));
    EXPECT_TRUE(same(Difference(a, b), a - b));
    EXPECT_TRUE(same(Product(a, b), a * b));
    EXPECT_TRUE(same(Quotient(a, b), a / b));
  }
}

// Where the operator would stop, the Bounded operation gives the largest real of the result's
// sign and says it went beyond; at the largest real itself too. A quotient by 0 is beyond, 0 / 0
// is 0, and a quotient within 2^-50 of the largest real counts as beyond.
TEST(RealArithmetic, BoundedOperationsGiveTheLargestRealBeyondTheRange) {
  const real largest(kLargest);
  struct Case {
    const char* What;
    BoundedResult Result;
    double Expected;
    bool Beyond;
  };
  // Adding 2^86 to the largest real is an exact tie; its significand is odd, so the sum rounds up
  // to 2^127 and is beyond. Taking 2^87 away moves down exactly one real, which stays within the
  // range and leaves the flag clear.
  const Case cases[] = {
      {"sum", Sum(largest, largest), kLargest, true},
      {"sum at the largest real", Sum(largest, real(0)), kLargest, true},
      {"sum rounding up past it", Sum(largest, real(0x1p86)), kLargest, true},
      {"sum just below it", Sum(largest, real(-0x1p87)), kLargest - 0x1p87, false},
      {"negative sum", Sum(-largest, real(-1e38)), -kLargest, true},
      {"difference", Difference(real(1.5e38), real(-1.5e38)), kLargest, true},
      {"negative difference", Difference(-largest, largest), -kLargest, true},
      {"product", Product(real(1e20), real(-1e20)), -kLargest, true},
      {"product of the largest and one", Product(largest, real(1)), kLargest, true},
      {"product below the smallest real", Product(real(1e-20), real(1e-20)), 0, false},
      {"quotient", Quotient(real(1e30), real(1e-30)), kLargest, true},
      {"negative quotient", Quotient(real(1e30), real(-1e-30)), -kLargest, true},
      {"by zero", Quotient(real(5), real(0)), kLargest, true},
      {"negative by zero", Quotient(real(-5), real(0)), -kLargest, true},
      {"zero by zero", Quotient(real(0), real(0)), 0, true},
      {"within the margin", Quotient(largest, real(1)), kLargest, true},
      {"below the margin", Quotient(largest, real(2)), kLargest / 2, false},
      {"quotient below the smallest real", Quotient(real(1e-30), real(1e30)), 0, false},
  };
  for (const Case& c : cases) {
    // Value and flag are checked separately because neither implies the other: 0 / 0 gives 0 with
    // the flag set, while a vanishing product gives 0 with it clear.
    EXPECT_EQ(c.Result.Value.ToDouble(), c.Expected) << c.What;
    EXPECT_EQ(c.Result.Beyond, c.Beyond) << c.What;
  }
}

// The branch-free sum of non-negative reals is BoundedSum, value and flag, from like sizes
// (exact sums, often exact ties) to unlike ones (rounded sums, some halfway) and both ends of
// the range; the exact difference is the operator's within its span of binades.
TEST(RealArithmetic, SumOfNonNegativesAndExactDifferenceAreTheBoundedOnes) {
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 200000; ++i) {
    const int low = i % 2 == 0 ? 0 : -128;
    const real a(RandomReal(random, low, 126, false));
    // Every third round adds zero, which random significands would never produce because their top
    // bit is set.
    const real b(i % 3 == 0 ? 0.0 : RandomReal(random, i % 2 == 0 ? -6 : -128, 126, false));
    bool sumBeyond = false, expectedBeyond = false;
    const real sum = BoundedSumOfNonNegatives(a, b, sumBeyond);
    const real expected = BoundedSum(a, b, expectedBeyond);
    ASSERT_EQ(sum.ToDouble(), expected.ToDouble()) << std::hexfloat << a.ToDouble() << " + "
                                                   << b.ToDouble();
    ASSERT_EQ(sumBeyond, expectedBeyond);
    // Here the last bits weigh at least 2^-41 and the difference stays below 2^12, a span of 53
    // bits, so a double holds the difference exactly before it is rounded to a real. A wider range
    // of exponents would lose that.
    const real x(RandomReal(random, -2, 10)), y(i % 5 == 0 ? 0.0 : RandomReal(random, -2, 10));
    ASSERT_EQ(ExactDifference(x, y).ToDouble(), (x - y).ToDouble())
        << std::hexfloat << x.ToDouble() << " - " << y.ToDouble();
  }
  const struct {
    double A, B;
  } ties[] = {{1.0, 0x1p-40}, {1.0 + 0x1p-39, 0x1p-40}, {1.0, 0x1p-40 + 0x1p-60}, {0, 0},
              {kLargest, kLargest}, {kLargest, 0}, {0x1p-128, 0}};
  // Fixed pairs for what random draws would hardly meet: ties to even, a sum just above a tie, two
  // zeros, and the two ends of the range.
  for (const auto& c : ties) {
    bool beyond = false, expectedBeyond = false;
    EXPECT_EQ(BoundedSumOfNonNegatives(real(c.A), real(c.B), beyond).ToDouble(),
              BoundedSum(real(c.A), real(c.B), expectedBeyond).ToDouble())
        << std::hexfloat << c.A << " + " << c.B;
    EXPECT_EQ(beyond, expectedBeyond);
  }
}

TEST(RealArithmetic, ConstructionRoundsToNearestReal) {
  struct Case {
    double Input, Expected;
  };
  // The range is judged after rounding. The long row of ones below 2^-128 rounds up to the
  // smallest real and is kept, while the shorter one has a nearest 40-bit value still below 2^-128
  // and becomes 0.
  const Case cases[] = {
      {0.1, 0x1.999999999ap-4},
      {1.0 / 3.0, 0x1.5555555556p-2},
      {-5.0, -5.0},
      {0.0, 0.0},
      {-0.0, 0.0},
      {1.0 + 0x1p-40, 1.0},                         // tie to even
      {1.0 + 0x1.8p-39, 1.0 + 0x1p-38},             // tie to even
      {1.0 + 0x1p-40 + 0x1p-52, 1.0 + 0x1p-39},     // above the tie
      {0x1.fffffffffffffp+0, 2.0},                  // carry into the next power of two
      {kSmallest, kSmallest},
      {kLargest, kLargest},
      {-kLargest, -kLargest},
      {0x1p-129, 0.0},                              // below the range: 0
      {-0x1.fffffp-129, 0.0},
      {0x1.fffffffffffp-129, kSmallest},            // rounds up to the smallest real
      {1e-300, 0.0},
      {std::numeric_limits<double>::denorm_min(), 0.0},
  };
  for (const Case& c : cases) {
    const double got = real(c.Input).ToDouble();
    EXPECT_EQ(got, c.Expected) << std::hexfloat << c.Input;
    // Needed besides the comparison, because -0.0 equals 0.0 there; IsReal also notices a negative
    // zero and leftover low bits.
    EXPECT_TRUE(IsReal(got)) << std::hexfloat << c.Input;
  }
}

TEST(RealArithmetic, IntegersRoundOnce) {
  struct Case {
    std::int64_t Input;
    double Expected;
  };
  // Going through a double would round twice. Doubles near 2^54 are 4 apart, so 2^54 + 2^14 + 1
  // would lose its 1 and become an exact tie between reals 2^15 apart, giving 2^54 instead of 2^54
  // + 2^15.
  const Case cases[] = {
      {0, 0.0},
      {-7, -7.0},
      {2147483647, 2147483647.0},
      {(std::int64_t{1} << 40) + 1, 0x1p40},                    // tie to even
      {(std::int64_t{1} << 40) + 3, 0x1p40 + 4},                // tie to even
      {(std::int64_t{1} << 54) + (std::int64_t{1} << 14) + 1, 0x1p54 + 0x1p15},  // above the tie
      {std::numeric_limits<std::int64_t>::min(), -0x1p63},
      {std::numeric_limits<std::int64_t>::max(), 0x1p63},
  };
  for (const Case& c : cases) EXPECT_EQ(real(c.Input).ToDouble(), c.Expected) << c.Input;
  // This value does not fit the table's signed type, so the unsigned conversion is tested on its
  // own.
  EXPECT_EQ(real(std::numeric_limits<std::uint64_t>::max()).ToDouble(), 0x1p64);
}

TEST(RealArithmetic, ResultsBelowTheRangeBecomeZero) {
  const real tiny(0x1p-100);
  EXPECT_EQ((tiny * tiny).ToDouble(), 0.0);
  EXPECT_EQ((real(kSmallest) / real(4)).ToDouble(), 0.0);
  // The product is exactly 2^-128, the lower limit itself, which still belongs to the range.
  EXPECT_EQ((real(0x1p-64) * real(0x1p-64)).ToDouble(), kSmallest);
  EXPECT_EQ((real(0x1.8p-127) - real(0x1.4p-127)).ToDouble(), 0.0);  // 2^-129
  EXPECT_EQ((real(0x1.8p-127) - real(0x1p-127)).ToDouble(), kSmallest);
  // Equality cannot tell the two zeros apart, so the sign bit is read directly: a vanished
  // negative product, a product with zero and a negated zero must all be positive.
  EXPECT_FALSE(std::signbit((real(-0x1p-100) * tiny).ToDouble()));
  EXPECT_FALSE(std::signbit((real(-3) * real(0)).ToDouble()));
  EXPECT_FALSE(std::signbit((-real(0)).ToDouble()));
  // A negative zero would show up to the user here as a minus sign in front of 0.00.
  EXPECT_EQ(FormatFixed(real(-3) * real(0), 2, 2), "0.00");
}

TEST(RealArithmetic, SqrAbsNegationAndComparison) {
  EXPECT_EQ(Sqr(real(-1.5)).ToDouble(), 2.25);
  // 0x1.5555555556p-2 is one third after rounding to a real, so the square is compared with that
  // of the rounded value, not with 1/9.
  EXPECT_EQ(Sqr(real(1) / real(3)).ToDouble(), ExactProduct(0x1.5555555556p-2, 0x1.5555555556p-2));
  EXPECT_EQ(Abs(real(-2.5)).ToDouble(), 2.5);
  EXPECT_EQ((-real(2.5)).ToDouble(), -2.5);
  EXPECT_EQ(Sqrt(real(0)).ToDouble(), 0.0);
  EXPECT_EQ(Sqrt(real(2)).ToDouble(), ExactSqrt(2.0));
  EXPECT_TRUE(real(1) < real(2));
  EXPECT_TRUE(real(-1) < real(0));
  EXPECT_TRUE(real(0.5) == real(1) / real(2));
  // The running value goes 1, 3, 12, 10, 2; these are small whole numbers, so no step rounds and
  // the result is exact.
  real accumulated = 1;
  accumulated += 2;
  accumulated *= 4;
  accumulated -= 2;
  accumulated /= 5;
  EXPECT_EQ(accumulated.ToDouble(), 2.0);
}

TEST(RealArithmetic, TrigonometryGivesRoundedReals) {
  const double pi = Pi().ToDouble();
  // The real nearest to pi lies about 1.5e-12 below it, which is why the printed digits part from
  // pi's after 3.14159265358.
  EXPECT_EQ(pi, 0x1.921fb54442p+1);
  EXPECT_EQ(FormatFixed(Pi(), 0, 13), "3.1415926535883");
  struct Case {
    real Value;
    double Expected, Tolerance;
  };
  // A tolerance of 0 asks for exact equality. That holds for Cos(Pi()) although Pi() is rounded:
  // an error near 1.5e-12 moves the cosine by only about 1e-24, far less than half a unit of a
  // real.
  const Case cases[] = {
      {Sin(real(0)), 0.0, 0.0},
      {Cos(real(0)), 1.0, 0.0},
      {ArcTan(real(0)), 0.0, 0.0},
      {Sin(Pi() / real(2)), 1.0, 0.0},
      {Cos(Pi()), -1.0, 0.0},
      {Sin(real(30) * Pi() / real(180)), 0.5, 1e-12},
      {Cos(real(60) * Pi() / real(180)), 0.5, 1e-12},
      {ArcTan(real(1)) * real(4), pi, 4e-12},
      {ArcTan(real(-1e30)), -pi / 2, 2e-12},
      {Cos(ArcTan(real(0.75))), 0.8, 1e-12},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.Value.ToDouble(), c.Expected, c.Tolerance);
    EXPECT_TRUE(IsReal(c.Value.ToDouble())) << std::hexfloat << c.Value.ToDouble();
  }
}

TEST(RealArithmetic, RoundAndTruncToIntegers) {
  struct Case {
    double Input;
    std::int32_t Rounded, Truncated;
  };
  // Halves round away from zero, unlike the arithmetic, where ties go to even. The rows with .25
  // next to 2^31 show that the rounded integer, not the input, has to fit.
  const Case cases[] = {
      {0, 0, 0},
      {2.5, 3, 2},
      {-2.5, -3, -2},
      {0.5, 1, 0},
      {-0.5, -1, 0},
      {2.4999999999, 2, 2},
      {1.5, 2, 1},
      {-1.5, -2, -1},
      {319.6, 320, 319},
      {-0.4, 0, 0},
      {2147483647.0, 2147483647, 2147483647},
      {2147483647.25, 2147483647, 2147483647},
      {-2147483647.25, -2147483647, -2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Round(real(c.Input)), c.Rounded) << c.Input;
    EXPECT_EQ(Trunc(real(c.Input)), c.Truncated) << c.Input;
  }
}

// --- Runtime errors -----------------------------------------------------------------------------

TEST(RealArithmetic, FaultsStopWithTheirRuntimeError) {
  struct Case {
    const char* What;
    // Kept as a callable so that the operation runs inside the try below; evaluated while the
    // table is built, it would end the test at the first row.
    std::function<void()> Operation;
    int Code;
  };
  const real big(1e38);
  // 2147483647.5 rounds away from zero to 2^31 and stops. -2^31 stops as well, although a 32-bit
  // integer could hold it, so the accepted range is symmetric.
  const Case cases[] = {
      {"1 / 0", [] { (void)(real(1) / real(0)); }, 200},
      {"0 / 0", [] { (void)(real(0) / real(0)); }, 200},
      {"big * big", [=] { (void)(big * big); }, 205},
      {"big + big", [=] { (void)(big + big); }, 205},
      {"-big - big", [=] { (void)(-big - big); }, 205},
      {"big / small", [=] { (void)(big / real(1e-10)); }, 205},
      {"rounds past the largest", [] { (void)(real(kLargest) + real(0x1p86)); }, 205},
      {"construct 1e39", [] { (void)real(1e39); }, 205},
      {"construct infinity", [] { (void)real(std::numeric_limits<double>::infinity()); }, 205},
      {"construct NaN", [] { (void)real(std::nan("")); }, 207},
      {"sqrt -1", [] { (void)Sqrt(real(-1)); }, 207},
      {"sqrt -smallest", [] { (void)Sqrt(real(-kSmallest)); }, 207},
      {"Round 2^31", [] { (void)Round(real(0x1p31)); }, 207},
      {"Round -2^31", [] { (void)Round(real(-0x1p31)); }, 207},
      {"Round 2^31 - 0.5", [] { (void)Round(real(2147483647.5)); }, 207},
      {"Round -2^31 + 0.25", [] { (void)Round(real(-2147483647.75)); }, 207},
      {"Round 1e20", [] { (void)Round(real(1e20)); }, 207},
      {"Trunc 2^31", [] { (void)Trunc(real(0x1p31)); }, 207},
      {"Trunc -2^31", [] { (void)Trunc(real(-0x1p31)); }, 207},
  };
  for (const Case& c : cases) {
    try {
      c.Operation();
      // Reached only if nothing was thrown; the failure is recorded and the remaining rows still
      // run.
      ADD_FAILURE() << c.What << ": no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.ExitCode, c.Code) << c.What;
      const std::string prefix = "Runtime error " + std::to_string(c.Code) + " at ";
      // Searching backwards from position 0 can match only at the start, so this checks the
      // prefix. The routine's name after it is left open here and tested separately.
      EXPECT_EQ(stop.Message.rfind(prefix, 0), 0u) << c.What << ": " << stop.Message;
      EXPECT_EQ(stop.Message.back(), '.') << c.What;
    }
  }
}

TEST(RealArithmetic, RuntimeErrorNamesTheRoutine) {
  // Declared before the division and alive throughout it, since the message takes its place name
  // from this object.
  RoutineName routine("GravityStep");
  try {
    (void)(real(1) / real(0));
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.Message, "Runtime error 200 at GravityStep.");
  }
}

// --- Text to real -------------------------------------------------------------------------------

TEST(ParseReal, AcceptsCompleteNumbers) {
  struct Case {
    std::string_view Text;
    double Expected;
  };
  // Position 0 means the whole text was accepted. Text too small for a real is no error and gives
  // 0. The largest real also takes in what rounds down to it: the limit is 2^127 - 2^86, about
  // 1.70141183460392e38, and 1.7014118346039e38 lies just below.
  const Case cases[] = {
      {"12.5", 12.5},
      {"-3", -3},
      {".5", 0.5},
      {"5.", 5},
      {"1E3", 1000},
      {"2e-1", real(0.2).ToDouble()},
      {"  7", 7},
      {"\t 7", 7},
      {"+4", 4},
      {"1e+2", 100},
      {"-.25E1", -2.5},
      {"0", 0},
      {"-0", 0},
      {"00012", 12},
      {"0.1", 0x1.999999999ap-4},
      {"0.33333333333333333333333333333", 0x1.5555555556p-2},
      {" 1.0000000000E+00", 1},
      {"-2.5000000000E+02", -250},
      {" 6.6730000000E-11", real(6.673e-11).ToDouble()},
      {"1e-40", 0},  // below the smallest real
      {"-1e-99999999999999", 0},
      {"0e99999", 0},
      {"2.9387358770557187699e-39", kSmallest},
      {"170141183460314489226776631181521715200", kLargest},
      {"1.7014118346039e38", kLargest},  // rounds down to the largest
      // The double nearest to these is halfway between two reals: the digits after decide.
      {"1.0000000000009094947017729282379150390625", 1.0},  // the exact tie: to even
      {"1.00000000000090949470177292823791503906250001", 1.0 + 0x1p-39},
      {"1.00000000000090949470177292823791503906249999", 1.0},
      {"1.00000000000272848410531878471374511718749999", 1.0 + 0x1p-39},
      {"1.0000000000027284841053187847137451171875", 1.0 + 0x1p-38},  // tie: to even
  };
  for (const Case& c : cases) {
    const ParsedReal parsed = ParseReal(c.Text);
    EXPECT_EQ(parsed.ErrorPosition, 0) << '"' << c.Text << '"';
    EXPECT_EQ(parsed.Value.ToDouble(), c.Expected) << '"' << c.Text << '"';
    if (c.Expected == 0) {
      // Covers "-0" and the negative number that vanishes: both must give the positive zero, which
      // the equality above cannot show.
      EXPECT_FALSE(std::signbit(parsed.Value.ToDouble())) << c.Text;
    }
  }
}

TEST(ParseReal, RejectsAtTheFirstBadCharacter) {
  struct Case {
    std::string_view Text;
    int Position;
  };
  // Positions count from 1 and include leading blanks; text that ends too early gives its length
  // plus one, as "1e+" gives 4. The row with a NUL states its length because a view made from the
  // bare literal would end before it.
  const Case cases[] = {
      {"12 ", 3},
      {"1,5", 2},
      {"abc", 1},
      {"", 1},
      {"   ", 4},
      {"12\b", 3},
      {"\b", 1},
      {"1\r", 2},
      {std::string_view("1\0", 2), 2},
      {".", 2},
      {"-", 2},
      {"+-1", 2},
      {"e5", 1},
      {".e5", 2},
      {"1e", 3},
      {"1e+", 4},
      {"1e+x", 4},
      {"1.5.2", 4},
      {"1 2", 2},
      {"0x10", 2},
      {"inf", 1},
      {"nan", 1},
      {"12.5\x1b", 5},
      // Beyond the range of a real: the position just past the text.
      {"1e39", 5},
      {"-1e39", 6},
      {"2e38", 5},
      {"1.701411834604e38", 18},  // rounds up past the largest
      {"1e99999999999999999999", 23},
  };
  for (const Case& c : cases) {
    const ParsedReal parsed = ParseReal(c.Text);
    EXPECT_EQ(parsed.ErrorPosition, c.Position) << '"' << c.Text << '"';
    // A rejected text yields 0 and not the part read so far, even where a valid number came before
    // the bad character.
    EXPECT_EQ(parsed.Value.ToDouble(), 0.0) << '"' << c.Text << '"';
  }
}

TEST(ParseReal, ReadsBackEveryScientificText) {
  std::mt19937_64 random(77);
  for (int i = 0; i < 2000; ++i) {
    const real value(RandomReal(random, -128, 126));
    const std::string text = FormatScientific(value);
    const ParsedReal parsed = ParseReal(text);
    // Must hold before the lines below mean anything, since a rejected text carries the value 0.
    ASSERT_EQ(parsed.ErrorPosition, 0) << text;
    // 11 significant digits: within half a unit of the 11th digit.
    EXPECT_NEAR(parsed.Value.ToDouble() / value.ToDouble(), 1.0, 5.1e-11) << text;
    // The value itself may change, because 11 digits do not tell all reals apart. The text must
    // not: reals lie closer together than 11-digit numbers, so the real read back still formats to
    // the same digits.
    EXPECT_EQ(FormatScientific(parsed.Value), text);
  }
}

// --- Real to text -------------------------------------------------------------------------------

TEST(FormatFixed, RoundsTheExactValue) {
  struct Case {
    double Value;
    int Width, Decimals;
    const char* Expected;
  };
  // Digits come from the exact binary value, and real ties go away from zero: 0.125 is exact and
  // gives 0.13, while 2.675 is stored slightly low and gives 2.67. Width is a minimum filled with
  // blanks on the left, and a negative value keeps its minus even when it prints as zero.
  const Case cases[] = {
      {1234.567, 2, 2, "1234.57"},
      {9.8, 2, 2, "9.80"},
      {-0.001, 2, 2, "-0.00"},
      {255.10204, 2, 2, "255.10"},
      {0, 2, 2, "0.00"},
      {3.5, 8, 2, "    3.50"},
      {-3.5, 8, 2, "   -3.50"},
      {1e10, 2, 2, "10000000000.00"},
      {0.125, 0, 2, "0.13"},    // exact tie: away from zero
      {-0.125, 0, 2, "-0.13"},
      {0.005, 0, 2, "0.01"},    // the real lies above 0.005
      {2.675, 0, 2, "2.67"},    // the real lies below 2.675
      {9.995, 0, 2, "9.99"},
      {99.999, 0, 2, "100.00"},
      {-99.999, 9, 2, "  -100.00"},
      {0.5, 0, 0, "1"},
      {2.5, 0, 0, "3"},
      {-2.5, 0, 0, "-3"},
      {1234.567, 0, 0, "1235"},
      {1234.567, 6, 0, "  1235"},
      {1.0005, 0, 3, "1.001"},
      {0.1, 0, 20, "0.10000000000002273737"},
      {kSmallest, 0, 2, "0.00"},
      {-kSmallest, 0, 2, "-0.00"},
      {kLargest, 0, 0, "170141183460314489226776631181521715200"},
      {kLargest, 0, 2, "170141183460314489226776631181521715200.00"},
      {-1.7e38, 0, 0, "-170000000000001565887595605745326882816"},
      {7.5, -3, -1, "8"},  // negative width and decimals count as 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(real(c.Value), c.Width, c.Decimals), c.Expected)
        << c.Value << " width " << c.Width << " decimals " << c.Decimals;
  }
  // All the digits of the smallest real, 2^-128, and zeros after them.
  const std::string smallest =
      "0.000000000000000000000000000000000000002938735877055718769921841343055614194546663891"
      "93021880377187926569604314863681793212890625";
  // 2^-128 has exactly 128 decimals. With 200 asked for, the text is 202 characters long including
  // "0.", and the rest is filled with zeros.
  EXPECT_EQ(FormatFixed(real(kSmallest), 0, 200), smallest + std::string(202 - smallest.size(), '0'));
}

TEST(FormatScientific, WritesSeventeenCharacters) {
  struct Case {
    double Value;
    const char* Expected;
  };
  // The length is fixed: sign or blank, one digit, the point, ten decimals, E, the exponent's sign
  // and two digits make 17. Two exponent digits are enough because reals run from E-39 to E+38.
  const Case cases[] = {
      {0, " 0.0000000000E+00"},
      {-250, "-2.5000000000E+02"},
      {1, " 1.0000000000E+00"},
      {9.99999999995, " 1.0000000000E+01"},  // carry into the exponent
      {9.9999999999, " 9.9999999999E+00"},
      {0.1, " 1.0000000000E-01"},
      {1.0 / 3.0, " 3.3333333333E-01"},
      {-2.0 / 3.0, "-6.6666666667E-01"},
      {123456789012.0, " 1.2345678901E+11"},
      {123456789015.0, " 1.2345678902E+11"},  // the 12th digit 5 rounds up
      {0.00012345678901549, " 1.2345678902E-04"},
      {6.673e-11, " 6.6730000000E-11"},
      {kSmallest, " 2.9387358771E-39"},
      {kLargest, " 1.7014118346E+38"},
      {-kLargest, "-1.7014118346E+38"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatScientific(real(c.Value));
    EXPECT_EQ(text, c.Expected) << c.Value;
    EXPECT_EQ(text.size(), 17u);
  }
  EXPECT_EQ(FormatScientific(Pi()), " 3.1415926536E+00");
}

// --- The launch formulas with their start values --------------------------------------------

TEST(RealArithmetic, LaunchFormulasGiveTheExpectedFigures) {
  const real velocity = 50, angle = 45, gravity = 9.8, mass = 1;
  // Degrees are multiplied by pi before the division by 180, and each step rounds to a real, so
  // another order could change the last bits.
  const auto sinDeg = [](real a) { return Sin((a * Pi()) / real(180)); };
  const auto cosDeg = [](real a) { return Cos((a * Pi()) / real(180)); };
  const real range = (Sqr(velocity) * sinDeg(real(2) * angle)) / gravity;
  const real peak = (Sqr(velocity) * Sqr(sinDeg(angle))) / (real(2) * gravity);
  const real flight = (real(2) * velocity * sinDeg(angle)) / gravity;
  const real energy = ((real(0.5) * mass) * velocity) * velocity;
  // Near 255 neighbouring reals are 2^-32, about 2.3e-10, apart, so the tolerance allows roughly
  // four units for the rounding of the whole chain.
  EXPECT_NEAR(range.ToDouble(), 255.10204081632, 1e-9);
  // By hand, 2500 * 1 / 9.8 is 255.102, 2500 * 0.5 / 19.6 is 63.776 and 100 * 0.70711 / 9.8 is
  // 7.215, which round to the texts expected here.
  EXPECT_EQ(FormatFixed(range, 2, 2), "255.10");
  EXPECT_EQ(FormatFixed(peak, 2, 2), "63.78");
  EXPECT_EQ(FormatFixed(flight, 2, 2), "7.22");
  EXPECT_EQ(FormatFixed(cosDeg(angle) * velocity, 2, 2), "35.36");
  EXPECT_EQ(FormatFixed(sinDeg(angle) * velocity, 2, 2), "35.36");
  EXPECT_EQ(FormatFixed(energy, 2, 2), "1250.00");
}

}  // namespace
}  // namespace platform
