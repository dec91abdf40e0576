// Cost of each operation of the real number against the same operation in plain double: + − × ÷
// √ sin cos arctan, and the text forms (FormatScientific against snprintf, ParseReal against
// strtod).
//
// Latency: each operation's first operand is loaded from a table at an index that depends on the
// previous result (its bits ANDed with an opaque zero), so the operations run one after another,
// each with the table's inputs; BM_Latency<..., Link> times the link alone (the same few
// instructions for both types). Throughput: the operation over a table of independent inputs,
// one at a time in both types (not vectorised, as the real's rounding is not). Compare
// BM_Latency<RealOps, Op> with BM_Latency<DoubleOps, Op>, and the same for BM_Throughput; items/s
// counts operations.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/real.h"

namespace {

using platform::real;

static_assert(std::is_trivially_copyable_v<real> && sizeof(real) == sizeof(double));

constexpr int TableSize = 1024;  // a power of two, small enough for the first-level cache

// Opaque to the compiler: zero, read at run time.
volatile std::uint64_t OpaqueZero = 0;

template <typename Number>
std::uint64_t BitsOf(Number x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// An index of the table, made to depend on the previous result without changing its value.
template <typename Number>
int Link(int index, Number previous, std::uint64_t zero) {
  return index + static_cast<int>(BitsOf(previous) & zero);
}

// Inputs of an operation: first and second operands, each on the range where the operation is
// usually met, both types holding the same values (every double here is made a real first).
struct Inputs {
  std::vector<double> First, Second;
};

enum class Op { Add, Subtract, Multiply, Divide, Sqrt, Sin, Cos, ArcTan, Link };

Inputs InputsFor(Op op) {
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Inputs inputs;
  for (int k = 0; k < TableSize; ++k) {
    double a = 0, b = 0;
    switch (op) {
      case Op::Add:
      case Op::Subtract:
      case Op::Multiply:
      case Op::Divide:
      case Op::Link:
        a = (unit(random) < 0.5 ? -1 : 1) * std::ldexp(1 + unit(random), -8 + k % 16);
        b = (unit(random) < 0.5 ? -1 : 1) * std::ldexp(1 + unit(random), -8 + (k * 7) % 16);
        break;
      case Op::Sqrt:
        a = std::ldexp(1 + unit(random), -20 + k % 40);
        break;
      case Op::Sin:
      case Op::Cos:
        a = (unit(random) * 2 - 1) * M_PI;
        break;
      case Op::ArcTan:  // quotients of coordinate differences
        a = (unit(random) < 0.5 ? -1 : 1) * std::exp2(20 * unit(random) - 10);
        break;
    }
    inputs.First.push_back(real(a).ToDouble());
    inputs.Second.push_back(real(b).ToDouble());
  }
  return inputs;
}

// The double counterparts of the real functions, so that one table of operations serves both.
double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double ArcTan(double x) { return std::atan(x); }

template <typename Type>
struct Ops {
  using Number = Type;
  static Number Make(double x) { return Number(x); }
  template <Op O>
  static Number Apply(Number a, Number b) {
    if constexpr (O == Op::Add) return a + b;
    if constexpr (O == Op::Subtract) return a - b;
    if constexpr (O == Op::Multiply) return a * b;
    if constexpr (O == Op::Divide) return a / b;
    if constexpr (O == Op::Sqrt) return Sqrt(a);
    if constexpr (O == Op::Sin) return Sin(a);
    if constexpr (O == Op::Cos) return Cos(a);
    if constexpr (O == Op::ArcTan) return ArcTan(a);
    if constexpr (O == Op::Link) return a;
  }
};
using DoubleOps = Ops<double>;
using RealOps = Ops<real>;

template <typename Table>
void Load(Op op, std::vector<typename Table::Number>& first,
          std::vector<typename Table::Number>& second) {
  const Inputs inputs = InputsFor(op);
  for (int k = 0; k < TableSize; ++k) {
    first.push_back(Table::Make(inputs.First[k]));
    second.push_back(Table::Make(inputs.Second[k]));
  }
}

// NOTE: the link replaces the first operand by the table's, so that every operation meets the
// table's inputs however the chain's results run; the chain itself is the dependency.
template <typename Table, Op O>
void BM_Latency(benchmark::State& state) {
  using Number = typename Table::Number;
  std::vector<Number> first, second;
  Load<Table>(O, first, second);
  const std::uint64_t zero = OpaqueZero;
  Number x = first[0];
  for (auto _ : state) {
    for (int k = 0; k < TableSize; ++k)
      x = Table::template Apply<O>(first[Link(k, x, zero)], second[k]);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * TableSize);
}

// NOTE: not vectorised, so that both types do their operations one by one: double's + would
// otherwise run two to an instruction, which measures the vector unit rather than the operation.
template <typename Table, Op O>
[[gnu::optimize("no-tree-vectorize")]] void BM_Throughput(benchmark::State& state) {
  using Number = typename Table::Number;
  std::vector<Number> first, second, out(TableSize);
  Load<Table>(O, first, second);
  for (auto _ : state) {
    for (int k = 0; k < TableSize; ++k) out[k] = Table::template Apply<O>(first[k], second[k]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * TableSize);
}

#define BENCH_OP(O)                                 \
  BENCHMARK(BM_Latency<DoubleOps, Op::O>);          \
  BENCHMARK(BM_Latency<RealOps, Op::O>);            \
  BENCHMARK(BM_Throughput<DoubleOps, Op::O>);       \
  BENCHMARK(BM_Throughput<RealOps, Op::O>)

BENCHMARK(BM_Latency<DoubleOps, Op::Link>);
BENCHMARK(BM_Latency<RealOps, Op::Link>);
BENCH_OP(Add);
BENCH_OP(Subtract);
BENCH_OP(Multiply);
BENCH_OP(Divide);
BENCH_OP(Sqrt);
BENCH_OP(Sin);
BENCH_OP(Cos);
BENCH_OP(ArcTan);

// Values for the text forms: magnitudes from 1e-30 to 1e30, both signs.
std::vector<double> TextValues() {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values;
  for (int k = 0; k < TableSize; ++k)
    values.push_back(
        real((unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, 60 * unit(random) - 30)).ToDouble());
  return values;
}

// The real's 17-character form against the C library's nearest one, "% .10E", on the same values.
void BM_FormatScientific(benchmark::State& state) {
  std::vector<real> values;
  for (double v : TextValues()) values.push_back(real(v));
  std::size_t length = 0;
  for (auto _ : state)
    for (const real v : values) length += platform::FormatScientific(v).size();
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations() * TableSize);
}

void BM_FormatSnprintf(benchmark::State& state) {
  const std::vector<double> values = TextValues();
  char text[32];
  std::size_t length = 0;
  for (auto _ : state)
    for (const double v : values)
      length += static_cast<std::size_t>(std::snprintf(text, sizeof text, "% .10E", v));
  benchmark::DoNotOptimize(length);
  state.SetItemsProcessed(state.iterations() * TableSize);
}

// The texts the real's form gives, read back by each side.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (double v : TextValues()) texts.push_back(platform::FormatScientific(real(v)));
  return texts;
}

void BM_ParseReal(benchmark::State& state) {
  const std::vector<std::string> texts = Texts();
  double sum = 0;
  for (auto _ : state)
    for (const std::string& text : texts) sum += platform::ParseReal(text).Value.ToDouble();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * TableSize);
}

void BM_ParseStrtod(benchmark::State& state) {
  const std::vector<std::string> texts = Texts();
  double sum = 0;
  for (auto _ : state)
    for (const std::string& text : texts) sum += std::strtod(text.c_str(), nullptr);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * TableSize);
}

BENCHMARK(BM_FormatScientific);
BENCHMARK(BM_FormatSnprintf);
BENCHMARK(BM_ParseReal);
BENCHMARK(BM_ParseStrtod);

}  // namespace
