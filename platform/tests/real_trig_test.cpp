// Tests of the real's own arctangent and cosine: on dense samples of every range they are worked
// out on, each gives the very real the library's result rounds to, and the kernels stay well
// inside the margin that promise rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/real.h"

namespace platform {
namespace {

// The real whose bits are those of a double with the given 40-bit significand (top bit
// included) and binary exponent: significand * 2^(exponent - 39).
real RealOf(std::uint64_t significand, int exponent) {
  return real(std::ldexp(static_cast<double>(significand), exponent - 39));
}

// Reals to try a function on: in each binade from 2^lowest to 2^highest, its ends and random
// significands; and every real next to each of the given points.
std::vector<real> Samples(int lowest, int highest, int perBinade,
                          const std::vector<double>& points, int around) {
  std::mt19937_64 random(1234);
  std::vector<real> samples;
  constexpr std::uint64_t kTop = std::uint64_t{1} << 39;
  for (int e = lowest; e <= highest; ++e) {
    samples.push_back(RealOf(kTop, e));
    samples.push_back(RealOf(2 * kTop - 1, e));
    for (int k = 0; k < perBinade; ++k) samples.push_back(RealOf(kTop + random() % kTop, e));
  }
  for (const double point : points) {
    const real centre(point);
    int e = 0;
    std::frexp(centre.ToDouble(), &e);
    const double unit = std::ldexp(1.0, e - 40);
    for (int k = -around; k <= around; ++k) samples.push_back(real(centre.ToDouble() + k * unit));
  }
  return samples;
}

// The distance of two doubles in units of the last place of the larger.
double UnitsApart(double a, double b) {
  int e = 0;
  std::frexp(std::fmax(std::fabs(a), std::fabs(b)), &e);
  return std::fabs(a - b) / std::ldexp(1.0, e - 53);
}

// NOTE: a kernel within a quarter of the margin of the library leaves the library's value on
// the same side of every middle between two reals as the kernel's, with room to spare.
constexpr double kKernelBound = detail::kMidpointMargin / 4.0;

TEST(RealTrigTest, ArcTanRoundsAsTheLibraryOverTheWholeRange) {
  const double pi = 3.141592653589793;
  // Every binade of a real, and all reals about the ends of the kernel's three pieces.
  const std::vector<real> samples =
      Samples(-128, 126, 4000, {std::tan(pi / 8), 1.0, std::tan(3 * pi / 8), 0x1p-26}, 3000);
  double worst = 0;
  int handedOver = 0;
  for (const real x : samples) {
    for (const real signed_x : {x, -x}) {
      const double t = signed_x.ToDouble();
      const double library = std::atan(t);
      const double kernel = std::copysign(detail::ArcTanOfNonNegative(std::fabs(t)), t);
      worst = std::fmax(worst, UnitsApart(kernel, library));
      handedOver += detail::NearRealMidpoint(detail::BitsOf(kernel));
      ASSERT_EQ(ArcTan(signed_x).ToDouble(), real(library).ToDouble()) << std::hexfloat << t;
    }
  }
  EXPECT_LE(worst, kKernelBound);
  EXPECT_GT(handedOver, 0) << "values near a middle went to the library";
  EXPECT_EQ(ArcTan(real(0)).ToDouble(), 0.0);
}

TEST(RealTrigTest, CosRoundsAsTheLibraryUpToPi) {
  const double pi = 3.141592653589793;
  // Every binade from the smallest real to 2, random reals up to pi, and all reals about pi / 4,
  // pi / 2 (where the cosine passes 0) and pi.
  std::vector<real> samples = Samples(-128, 1, 4000, {pi / 4, pi / 2, 1.0, 2.0}, 3000);
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> upToPi(0.0, pi);
  for (int k = 0; k < 400000; ++k) samples.push_back(real(upToPi(random)));
  for (int k = 1; k <= 3000; ++k) samples.push_back(real(detail::kCosKernelLimit - k * 0x1p-38));
  samples.push_back(real(0));
  double worst = 0;
  for (const real x : samples) {
    for (const real signed_x : {x, -x}) {
      const double t = signed_x.ToDouble();
      const double library = std::cos(t);
      if (std::fabs(t) <= detail::kCosKernelLimit)
        worst = std::fmax(worst, UnitsApart(detail::CosOfSmall(std::fabs(t)), library));
      ASSERT_EQ(Cos(signed_x).ToDouble(), real(library).ToDouble()) << std::hexfloat << t;
    }
  }
  EXPECT_LE(worst, kKernelBound);
}

TEST(RealTrigTest, CosBeyondPiIsTheLibrarysRounded) {
  for (const double t : {3.2, -3.2, 4.0, 10.0, -1000.5, 1e10, 1.7e38})
    EXPECT_EQ(Cos(real(t)).ToDouble(), real(std::cos(real(t).ToDouble())).ToDouble()) << t;
}

}  // namespace
}  // namespace platform
