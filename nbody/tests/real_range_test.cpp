// Tests of the step's arithmetic at the ends of the range of a real.
#include "nbody/real_range.h"

#include <gtest/gtest.h>

#include "nbody/tests/nbody_test_support.h"

namespace nbody {
namespace {

// The upper limit expected below; its negation stands for the lower one, since the range is the
// same on both sides of zero.
const real Largest(LargestRealValue);

TEST(RealRangeTest, TheLargestRealIsTheTopOfTheRange) {
  // Doubling the constant surely leaves the range, so plain addition ends in a stop, which StopOf
  // hands back as a filled optional. The conversion on its own is checked next, to show that the
  // addition stopped and not the constant.
  EXPECT_TRUE(test::StopOf([] { return real(LargestRealValue) + real(LargestRealValue); }))
      << "beyond it the real type stops";
  EXPECT_FALSE(test::StopOf([] { return real(LargestRealValue); }));
  // The literal has eight digits, so its last one is worth 1e31, and the tolerance allows for that
  // rounding.
  EXPECT_NEAR(LargestRealValue, 1.7014118e38, 1e31);
}

TEST(RealRangeTest, ResultsWithinTheRangeAreTheRealOperationsThemselves) {
  struct Case {
    double A, B;
  };
  // Each pair keeps its sum, difference, product and quotient within the range: 1e38 by -1.5 gives
  // -1.5e38 and 1e19 by 1e19 gives 1e38, both short of 1.7e38 in size. A new pair must do so too,
  // or the plain operators it is compared with would stop.
  const Case cases[] = {{1, 3}, {-2.5, 1e-7}, {1e38, -1.5}, {1e19, 1e19}, {1e-38, 3}, {7, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.A);
    const real a(c.A), b(c.B);
    EXPECT_EQ(SumOrLimit(a, b), a + b);
    EXPECT_EQ(DifferenceOrLimit(a, b), a - b);
    EXPECT_EQ(QuotientOrLimit(a, b), a / b);
    bool beyond = false;
    EXPECT_EQ(platform::BoundedProduct(a, b, beyond), a * b);
    EXPECT_EQ(platform::BoundedQuotient(a, b, beyond), a / b);
    EXPECT_FALSE(beyond);
    EXPECT_EQ(NearestRealOrLimit(c.A * c.B), real(c.A * c.B));
  }
}

TEST(RealRangeTest, ResultsBeyondTheRangeCountAsTheirLimit) {
  struct Case {
    const char* What;
    real Result;
    real Expected;
  };
  // A quotient by zero takes its limit from the sign of the dividend: 5 gives the top, -5 the
  // bottom, and 0, having no sign to follow, gives 0.
  const Case cases[] = {
      {"sum", SumOrLimit(Largest, Largest), Largest},
      {"sum just past the top", SumOrLimit(Largest, real(1e27)), Largest},
      {"negative sum", SumOrLimit(-Largest, real(-1e38)), -Largest},
      {"difference", DifferenceOrLimit(real(1.5e38), real(-1.5e38)), Largest},
      {"negative difference", DifferenceOrLimit(-Largest, Largest), -Largest},
      {"quotient", QuotientOrLimit(real(1e30), real(1e-30)), Largest},
      {"negative quotient", QuotientOrLimit(real(-1e30), real(1e-30)), -Largest},
      {"by zero", QuotientOrLimit(real(5), real(0)), Largest},
      {"negative by zero", QuotientOrLimit(real(-5), real(0)), -Largest},
      {"zero by zero", QuotientOrLimit(real(0), real(0)), real(0)},
      {"double beyond", NearestRealOrLimit(1e300), Largest},
      {"negative double beyond", NearestRealOrLimit(-1e39), -Largest},
      {"double below the smallest real", NearestRealOrLimit(1e-300), real(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Result, c.Expected) << c.What;
  struct Flagged {
    const char* What;
    real (*Operation)(real, real, bool&);
    double A, B;
    bool Beyond;
  };
  // A divisor of zero raises the flag even for 0 / 0, although QuotientOrLimit answers that with
  // an ordinary 0.
  const Flagged flagged[] = {
      {"product", platform::BoundedProduct, 1e20, 1e20, true},
      {"negative product", platform::BoundedProduct, -1e20, 1e20, true},
      {"product past the largest real", platform::BoundedProduct, LargestRealValue, 1.0000001,
       true},
      {"quotient", platform::BoundedQuotient, 1e20, 1e-20, true},
      {"negative quotient", platform::BoundedQuotient, -1e20, 1e-20, true},
      {"by zero", platform::BoundedQuotient, 1, 0, true},
      {"zero by zero", platform::BoundedQuotient, 0, 0, true},
      {"zero by the smallest", platform::BoundedQuotient, 0, 1e-38, false},
      {"large by one", platform::BoundedQuotient, 1e38, 1, false},
  };
  for (const Flagged& f : flagged) {
    bool beyond = false;
    f.Operation(real(f.A), real(f.B), beyond);
    EXPECT_EQ(beyond, f.Beyond) << f.What;
  }
}

}  // namespace
}  // namespace nbody
