// Tests of the reals in two lanes: the pair functions (arctangent, cosine, bounded quotient) and
// the RealLanes operations give what the single operations give, and a chain whose lane would
// take a slow way (halfway between two reals, beyond the range, below it, a division by zero)
// says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/real.h"

namespace platform {
namespace {

// A real from every kind of value the lanes meet: zeros, screen-sized values, both signs, and
// magnitudes from the whole range.
class WildReals {
 public:
  real operator()() {
    const double sign = unit_(random_) < 0.5 ? -1 : 1;
    switch (random_() % 5) {
      case 0: return real(0);
      case 1: return real(sign * 4 * unit_(random_));
      case 2: return real(sign * std::exp2(60 * unit_(random_) - 30));
      case 3: return real(sign * 1.5707963267948966 * unit_(random_));
      default: return real(sign * std::exp2(250 * unit_(random_) - 125));
    }
  }

 private:
  std::mt19937_64 random_{7};
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

// The two-lane forms against the single ones, on pairs that mix every case: one lane or both
// near a middle, a cosine beyond pi in one lane, zeros, both signs, and quotients beyond the
// range or by zero.
TEST(RealLanesTest, PairsGiveWhatTheSingleFunctionsGive) {
  WildReals wild;
  for (int k = 0; k < 200000; ++k) {
    const real a = wild(), b = wild();
    const RealPair angles = ArcTanPair(a, b);
    ASSERT_EQ(angles.First.ToDouble(), ArcTan(a).ToDouble()) << a.ToDouble();
    ASSERT_EQ(angles.Second.ToDouble(), ArcTan(b).ToDouble()) << b.ToDouble();
    const RealPair cosines = CosPair(a, b);
    ASSERT_EQ(cosines.First.ToDouble(), Cos(a).ToDouble()) << a.ToDouble();
    ASSERT_EQ(cosines.Second.ToDouble(), Cos(b).ToDouble()) << b.ToDouble();
    const real c = wild(), d = wild();
    bool beyond = false;
    const RealPair quotients = BoundedQuotientPair(a, b, c, d);
    ASSERT_EQ(quotients.First.ToDouble(), BoundedQuotient(a, b, beyond).ToDouble())
        << a.ToDouble() << " / " << b.ToDouble();
    ASSERT_EQ(quotients.Second.ToDouble(), BoundedQuotient(c, d, beyond).ToDouble())
        << c.ToDouble() << " / " << d.ToDouble();
  }
}

// The test of both lanes for a value near the middle between two reals says what the test of
// each lane says, for dropped bits at and about the ends of the margin, in either lane or both.
TEST(RealLanesTest, EitherLaneNearAMiddleIsSeen) {
  using detail::kMidpointMargin;
  std::vector<std::uint64_t> dropped;
  for (const std::uint64_t centre : {std::uint64_t{0}, std::uint64_t{0x1000}, std::uint64_t{0x1FFF}})
    for (std::uint64_t k = 0; k <= kMidpointMargin + 2; ++k) {
      dropped.push_back((centre + k) & 0x1FFF);
      dropped.push_back((centre - k) & 0x1FFF);
    }
  std::mt19937_64 random(11);
  for (int k = 0; k < 64; ++k) dropped.push_back(random() & 0x1FFF);
  int seen = 0;
  for (const std::uint64_t first : dropped) {
    for (const std::uint64_t second : dropped) {
      // Values near 1 with these dropped bits, as the kernels' results are.
      const detail::Lanes value = {detail::DoubleOf(0x3FF0000000000000 | first),
                                   detail::DoubleOf(0x3FE0000000000000 | second)};
      const detail::RoundedLanes rounded = detail::RoundLanes(value);
      const bool either = detail::NearRealMidpoint(rounded.Up[0] - detail::kHalfDropped) ||
                          detail::NearRealMidpoint(rounded.Up[1] - detail::kHalfDropped);
      ASSERT_EQ(rounded.EitherNearMidpoint(), either) << std::hex << first << " " << second;
      seen += either;
    }
  }
  EXPECT_GT(seen, 0);
}

// Each RealLanes operation, lane by lane, against the Bounded operation: equal wherever the check
// stays clear, and clear wherever both lanes' operations take their fast way, which is nearly
// always for values of like size.
TEST(RealLanesTest, OperationsGiveWhatTheBoundedOnesGiveWhileClear) {
  WildReals wild;
  // NOTE: the lanes' operation chosen by a switch, not called through a pointer: in the web
  // build such a call may pass through JavaScript, which takes no vector by value.
  enum Kind { kSum, kDifference, kProduct, kQuotient };
  struct Op {
    const char* Name;
    Kind Lanes;
    real (*Single)(real, real, bool&);
  };
  const Op ops[] = {
      {"sum", kSum, [](real a, real b, bool& beyond) { return BoundedSum(a, b, beyond); }},
      {"difference", kDifference,
       [](real a, real b, bool& beyond) { return BoundedDifference(a, b, beyond); }},
      {"product", kProduct,
       [](real a, real b, bool& beyond) { return BoundedProduct(a, b, beyond); }},
      {"quotient", kQuotient,
       [](real a, real b, bool& beyond) { return BoundedQuotient(a, b, beyond); }},
  };
  const auto lanes = [](Kind kind, RealLanes a, RealLanes b, LaneCheck& check) {
    switch (kind) {
      case kSum: return BoundedSum(a, b, check);
      case kDifference: return BoundedDifference(a, b, check);
      case kProduct: return BoundedProduct(a, b, check);
      default: return BoundedQuotient(a, b, check);
    }
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.Name);
    int clear = 0;
    for (int k = 0; k < 100000; ++k) {
      const real a1 = wild(), a2 = wild(), b1 = wild(), b2 = wild();
      LaneCheck check;
      const RealLanes result = lanes(op.Lanes, RealLanes(a1, a2), RealLanes(b1, b2), check);
      if (!check.Clear()) continue;
      ++clear;
      bool beyond = false;
      ASSERT_EQ(result.First().ToDouble(), op.Single(a1, b1, beyond).ToDouble())
          << a1.ToDouble() << ", " << b1.ToDouble();
      ASSERT_EQ(result.Second().ToDouble(), op.Single(a2, b2, beyond).ToDouble())
          << a2.ToDouble() << ", " << b2.ToDouble();
      ASSERT_FALSE(beyond);
    }
    EXPECT_GT(clear, 20000);
  }
}

// The sums and differences through ties against the Bounded ones: on sums that land halfway
// between two reals exactly (to even), or in double only (above or below the middle, which the
// exact error tells), all of which stay in the lanes, and on wild ones wherever the check stays
// clear; either lane, both signs.
TEST(RealLanesTest, SumsThroughTiesGiveWhatTheBoundedOnesGive) {
  WildReals wild;
  std::mt19937_64 random(5);
  const real three(3), one(1);
  int clear = 0;
  for (int k = 0; k < 100000; ++k) {
    const double sign = random() % 2 ? -1 : 1;
    const int exponent = static_cast<int>(random() % 200) - 100;
    const real a(sign * std::ldexp(1.0 + static_cast<double>(random() >> 25) * 0x1p-39, exponent));
    const double half = std::ldexp(1.0, exponent - 40);  // half a unit of a's last place
    const double offsets[] = {half, half * (1 + 0x1p-39), half * (1 - 0x1p-40)};
    const bool tie = k % 4 != 3;
    const real b = tie ? real((random() % 2 ? -1 : 1) * offsets[random() % 3]) : wild();
    const bool difference = random() % 2;
    const int lane = static_cast<int>(random() % 2);
    const RealLanes as = lane == 0 ? RealLanes(a, three) : RealLanes(three, a);
    const RealLanes bs = lane == 0 ? RealLanes(b, one) : RealLanes(one, b);
    LaneCheck check;
    const RealLanes result = difference ? BoundedDifferenceThroughTies(as, bs, check)
                                        : BoundedSumThroughTies(as, bs, check);
    if (tie) {
      ASSERT_TRUE(check.Clear()) << a.ToDouble() << (difference ? " - " : " + ") << b.ToDouble();
    }
    if (!check.Clear()) continue;
    ++clear;
    bool beyond = false;
    const real single = difference ? BoundedDifference(a, b, beyond) : BoundedSum(a, b, beyond);
    ASSERT_EQ((lane == 0 ? result.First() : result.Second()).ToDouble(), single.ToDouble())
        << a.ToDouble() << (difference ? " - " : " + ") << b.ToDouble();
    ASSERT_EQ((lane == 0 ? result.Second() : result.First()).ToDouble(),
              (difference ? three - one : three + one).ToDouble());
  }
  EXPECT_GT(clear, 75000);
}

// Each case that needs the slow way clouds the check, in either lane, and stays clouded through
// the rest of the chain.
TEST(RealLanesTest, ASlowCaseInEitherLaneCloudsTheChain) {
  const real one(1), three(3);
  const real halfway = real(1) + real(std::ldexp(1.0, -39));  // times 1.5 lies halfway
  struct Case {
    const char* What;
    real A, B;
    int Op;  // 0 difference, 1 product, 2 quotient, 3 sum
  };
  const Case cases[] = {
      {"a result of 0", three, three, 0},
      {"a sum of 0", three, -three, 3},
      {"a sum beyond the range", real(1.7e38), real(1.7e38), 3},
      {"a sum halfway between two reals", halfway, real(2), 3},
      {"a product halfway between two reals", halfway, real(1.5), 1},
      {"a product beyond the range", real(1e30), real(1e30), 1},
      {"a product below the range", real(1e-30), real(1e-30), 1},
      {"a division by zero", one, real(0), 2},
      {"0 / 0", real(0), real(0), 2},
      {"a quotient beyond the range", real(1e30), real(1e-30), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (int lane = 0; lane < 2; ++lane) {
      const RealLanes a = lane == 0 ? RealLanes(c.A, three) : RealLanes(three, c.A);
      const RealLanes b = lane == 0 ? RealLanes(c.B, one) : RealLanes(one, c.B);
      LaneCheck check;
      const RealLanes result = c.Op == 0   ? BoundedDifference(a, b, check)
                               : c.Op == 1 ? BoundedProduct(a, b, check)
                               : c.Op == 2 ? BoundedQuotient(a, b, check)
                                           : BoundedSum(a, b, check);
      EXPECT_FALSE(check.Clear()) << "lane " << lane;
      BoundedProduct(result, RealLanes(one, one), check);
      EXPECT_FALSE(check.Clear()) << "lane " << lane << ", one operation on";
    }
  }
  LaneCheck check;
  BoundedProduct(RealLanes(three, real(0.5)), RealLanes(one, three), check);
  EXPECT_TRUE(check.Clear()) << "exact results of like size";
}

}  // namespace
}  // namespace platform
