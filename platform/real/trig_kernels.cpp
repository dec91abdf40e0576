// The constants of the arctangent and cosine kernels (trig_kernels.h).
#include "platform/real/trig_kernels.h"

namespace platform::detail {

namespace {
constexpr Lanes Both(double c) { return Lanes{c, c}; }
}  // namespace

// NOTE: constinit, so that a static initializer elsewhere that calls the kernels finds the table
// already filled.
alignas(16) constinit const KernelConstants kKernel = {
    Both(1.0),
    Both(-1.0),
    Both(kTanEighthPi),
    Both(kTanThreeEighthsPi),
    Both(kHalfPiHigh),
    Both(kHalfPiLow),
    Both(kQuarterPiHigh),
    Both(kQuarterPiLow),
    // arctan(u) = u + u z P(z), z = u * u: P's coefficients from z^0 to z^9.
    {Both(-0x1.5555555555546p-2), Both(0x1.9999999990a81p-3), Both(-0x1.2492491dd36fep-3),
     Both(0x1.c71c6dd12673dp-4), Both(-0x1.745c7f6f74ddep-4), Both(0x1.3b068d86c9c53p-4),
     Both(-0x1.105e316e925c8p-4), Both(0x1.d5eaddccfafaep-5), Both(-0x1.6f43e8bd8d90ap-5),
     Both(0x1.74b7f80f108e5p-6)},
    // sin(r) = r + r w S(w), w = r * r: S's coefficients from w^0 to w^7.
    {Both(-0x1.5555555555555p-3), Both(0x1.1111111111107p-7), Both(-0x1.a01a01a018aaap-13),
     Both(0x1.71de3a54564dfp-19), Both(-0x1.ae6455a1c0795p-26), Both(0x1.612401540ed0fp-33),
     Both(-0x1.ae51366b753a9p-41), Both(0x1.89a43bea5b135p-49)},
};

}  // namespace platform::detail
