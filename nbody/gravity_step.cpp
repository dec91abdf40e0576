// The gravity step: the distance of two bodies, the acceleration one body's pull gives the
// other, that acceleration added to a body's velocity, and the step that applies the pull of
// every body on every other through these three. All arithmetic in reals, every quantity
// computed in the order the physics is written in; only where a result would leave the range
// of a real does it count as its limit instead.
#include <array>

#include "nbody/pair_measure.h"
#include "nbody/real_range.h"
#include "nbody/simulation.h"
#include "platform/runtime.h"

namespace nbody {

namespace {

// The pair last measured, by Distance or by a pull on two bodies measured afresh.
// NOTE: pulls on a pair's two bodies right after its Distance find the pair's shares in the
// record and work out neither again.
pairs::PairRecord LastPair;

// The pairs of one body as GravityStep measures them, with the pulls on both bodies of each:
// the step's own records, in place of LastPair.
struct MeasuredPair {
  pairs::PairRecord Shares;
  platform::RealPair Pulls;
  real Distance;
  bool AcrossBothAxes;
  // The quotients, then their arctangents, of a pair across both axes, on the way to its shares.
  platform::RealPair Stage;
};
std::array<MeasuredPair, MaxBodies + 1> MeasuredPairs;

}  // namespace

real Distance(std::int16_t i, std::int16_t j) {
  return pairs::Length(pairs::Measure(LastPair, Bodies[i], Bodies[j]));
}

real PullAcceleration(real r, real massI, real massJ) {
  // NOTE: every piece is computed even after one before it went beyond (never stopping), so
  // that one test after them decides.
  bool beyond = false;
  const real rSquared = platform::BoundedProduct(r, r, beyond);
  if (!beyond) {
    if (rSquared == real(0)) return real(0);
    if (massI == real(0)) {
      const real gm = platform::BoundedProduct(G, massJ, beyond);
      const real pull = platform::BoundedQuotient(gm, rSquared, beyond);
      if (!beyond) return pull;
    } else {
      const real gm = platform::BoundedProduct(G, massI, beyond);
      const real product = platform::BoundedProduct(gm, massJ, beyond);
      const real force = platform::BoundedQuotient(product, rSquared, beyond);
      const real a = platform::BoundedQuotient(force, massI, beyond);
      if (!beyond) return a;
    }
  }
  // NOTE: a force or one of its factors beyond the range of a real, as huge masses or huge
  // distances give: the acceleration is what the force leads to, G * massJ / (r * r), reached in
  // double arithmetic where no factor overflows; beyond the range it counts as its limit.
  const double rd = r.ToDouble();
  return NearestRealOrLimit(G.ToDouble() * massJ.ToDouble() / (rd * rd));
}

namespace {

// The pull of acceleration a on a body towards the other, with the shares of the pair as
// measured.
void ApplyShares(real a, Body& body, const Body& other, const pairs::PairRecord& shares) {
  if (body.PosX > other.PosX)
    body.VelX = DifferenceOrLimit(body.VelX, a * shares.AlongX);
  else if (body.PosX < other.PosX)
    body.VelX = SumOrLimit(body.VelX, a * shares.AlongX);
  if (body.PosY > other.PosY)
    body.VelY = DifferenceOrLimit(body.VelY, a * shares.AlongY);
  else if (body.PosY < other.PosY)
    body.VelY = SumOrLimit(body.VelY, a * shares.AlongY);
}

}  // namespace

void ApplyPull(real a, std::int16_t i, std::int16_t j) {
  Body& body = Bodies[i];
  const Body& other = Bodies[j];
  ApplyShares(a, body, other, pairs::MeasuredOnce(LastPair, body, other));
}

namespace {

// PullAcceleration(r, massI, massJ) and PullAcceleration(r, massJ, massI): the accelerations of
// the two bodies of a pair, worked out in two lanes where both masses are nonzero and no result
// takes a slow way.
// NOTE: each lane runs PullAcceleration's own operations in its order (G times the body's mass,
// times the other's, over r * r, over the body's mass); a lane that would leave the range, fall
// below it or land halfway between two reals clouds the check, and both pulls are then worked
// out one by one.
platform::RealPair PullAccelerations(real r, real massI, real massJ) {
  bool beyond = false;
  const real rSquared = platform::BoundedProduct(r, r, beyond);
  if (!beyond & (rSquared != real(0)) & (massI != real(0)) & (massJ != real(0))) [[likely]] {
    platform::LaneCheck check;
    const platform::RealLanes masses(massI, massJ);
    const platform::RealLanes gm = BoundedProduct(platform::RealLanes(G, G), masses, check);
    const platform::RealLanes product =
        BoundedProduct(gm, platform::RealLanes(massJ, massI), check);
    const platform::RealLanes force =
        BoundedQuotient(product, platform::RealLanes(rSquared, rSquared), check);
    const platform::RealLanes a = BoundedQuotient(force, masses, check);
    if (check.Clear()) [[likely]]
      return {a.First(), a.Second()};
  }
  return {PullAcceleration(r, massI, massJ), PullAcceleration(r, massJ, massI)};
}

// ApplyShares of a pair's two pulls, on its first body and on its second, in two lanes: along
// each axis where the two bodies differ, the two changes of velocity at once. Whether no lane
// took a slow way; only then are the velocities stored. ThroughTies: the sums of velocity and
// change also where one lands halfway between two reals.
// NOTE: the second body's pull is taken negated, so that one operation serves both lanes: the
// body further along an axis is pulled back and the other forward, and x - (-y) is x + y to the
// last bit.
template <bool ThroughTies>
bool AppliedInLanes(const MeasuredPair& pair, Body& first, Body& second) {
  const pairs::PairRecord& shares = pair.Shares;
  const platform::RealLanes pulls(pair.Pulls.First, -pair.Pulls.Second);
  platform::LaneCheck check;
  const auto sum = [&](platform::RealLanes a, platform::RealLanes b) {
    return ThroughTies ? BoundedSumThroughTies(a, b, check) : BoundedSum(a, b, check);
  };
  const auto difference = [&](platform::RealLanes a, platform::RealLanes b) {
    return ThroughTies ? BoundedDifferenceThroughTies(a, b, check)
                       : BoundedDifference(a, b, check);
  };
  platform::RealLanes velX(first.VelX, second.VelX);
  platform::RealLanes velY(first.VelY, second.VelY);
  if (first.PosX != second.PosX) {
    const platform::RealLanes change =
        BoundedProduct(pulls, platform::RealLanes(shares.AlongX, shares.AlongX), check);
    velX = first.PosX > second.PosX ? difference(velX, change) : sum(velX, change);
  }
  if (first.PosY != second.PosY) {
    const platform::RealLanes change =
        BoundedProduct(pulls, platform::RealLanes(shares.AlongY, shares.AlongY), check);
    velY = first.PosY > second.PosY ? difference(velY, change) : sum(velY, change);
  }
  if (!check.Clear()) [[unlikely]]
    return false;
  first.VelX = velX.First();
  second.VelX = velX.Second();
  first.VelY = velY.First();
  second.VelY = velY.Second();
  return true;
}

// The two pulls of a pair where a lane took a slow way: the lanes again through ties, which
// is nearly always why (a sum of velocity and change exact in double, of like size, lands
// halfway some 2 % of the time at 10 bodies), else the two pulls one by one.
// NOTE: out of line, so that the common way's loop keeps its registers.
[[gnu::cold, gnu::noinline]] void ApplyBothSharesAgain(const MeasuredPair& pair, Body& first,
                                                       Body& second) {
  if (AppliedInLanes<true>(pair, first, second)) return;
  ApplyShares(pair.Pulls.First, first, second, pair.Shares);
  ApplyShares(pair.Pulls.Second, second, first, pair.Shares);
}

void ApplyBothShares(const MeasuredPair& pair, Body& first, Body& second) {
  if (AppliedInLanes<false>(pair, first, second)) [[likely]]
    return;
  ApplyBothSharesAgain(pair, first, second);
}

}  // namespace

// NOTE: each pair of bodies is taken once, for its distance and for the pulls on both of its
// bodies. Taking the pairs (i, j) with i < j in order, i outer, still adds the pulls on every
// body in the order of the other bodies' numbers, on the positions at the start of the step, as
// the pull of every j on every i in turn would.
// NOTE: the pairs of one body i are first all measured, with their pulls, and only then
// applied: the measures depend on the positions alone, which the step leaves as they are, so
// the processor works on several pairs at once instead of one long chain of operations after
// another; the pulls are still applied in the order of the pairs.
// NOTE: the measuring runs in stages, each a loop over the pairs of body i of its own: the
// separations and distances, the quotients, their arctangents, their cosines, the pulls. Each
// pair's value is the same as measured in one go, but the short loops let the processor overlap
// the long chain of a kernel over several pairs, and keep few values live in each, so that the
// web build's code spills less: natively and in the page, nbody runs 6 to 16 % faster than with
// all of a pair's measures in one loop.
// NOTE: flattened, so that the pair loop runs with every routine inlined. The step's work runs
// in a function of its own with nothing to destroy, and GravityStep names itself by
// EnterRoutine rather than a RoutineName: in the web build every call made where an object
// waits to be destroyed goes through a trampoline in JavaScript, which cost the real's rare
// paths more than their own work, and the step's own call one at every step.
[[gnu::flatten, gnu::noinline]] static void GravityStepWork() {
  std::array<MeasuredPair, MaxBodies + 1>& measured = MeasuredPairs;
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    const std::int16_t firstPair = i + 1;
    for (std::int16_t j = firstPair; j <= BodyCount; ++j) {
      MeasuredPair& pair = measured[j];
      const pairs::Separation s = pairs::SeparationOf(Bodies[i], Bodies[j]);
      pairs::NotePositions(pair.Shares, Bodies[i], Bodies[j]);
      pair.AcrossBothAxes = pairs::AcrossBothAxes(Bodies[i], Bodies[j]);
      if (pair.AcrossBothAxes) [[likely]]
        pair.Stage = pairs::QuotientsAcross(s);
      else
        pairs::ShareOfOneAxis(pair.Shares, Bodies[i], Bodies[j], s);
      pair.Distance = pairs::Length(s);
    }
    for (std::int16_t j = firstPair; j <= BodyCount; ++j)
      if (measured[j].AcrossBothAxes) [[likely]]
        measured[j].Stage = pairs::AnglesOf(measured[j].Stage);
    for (std::int16_t j = firstPair; j <= BodyCount; ++j)
      if (measured[j].AcrossBothAxes) [[likely]]
        pairs::SharesOf(measured[j].Shares, measured[j].Stage);
    for (std::int16_t j = firstPair; j <= BodyCount; ++j)
      measured[j].Pulls = PullAccelerations(measured[j].Distance, Bodies[i].Mass, Bodies[j].Mass);
    for (std::int16_t j = firstPair; j <= BodyCount; ++j)
      ApplyBothShares(measured[j], Bodies[i], Bodies[j]);
  }
}

void GravityStep() {
  const char* const previous = platform::EnterRoutine("GravityStep");
  GravityStepWork();
  platform::LeaveRoutine(previous);
}

}  // namespace nbody
