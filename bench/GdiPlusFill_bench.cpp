// A fill in the main window menu's look: a 300 x 40 body with the menu preset's colours, a mirror
// half, a border, rounding 8, a shadow of 5 and a radial glow, into a 32-bit bitmap. Glide and
// fade animations repaint it every 10 to 20 ms. Two figures: the first paint of a look (the
// colour changes between two equal-cost values before each paint, so nothing kept can serve it)
// and the repaint of an unchanged fill. Ours only: there is no other fill painter to compare with.
// The two alternate over rounds (GDIPFILL_BENCH_ROUNDS) and the medians are printed. A second pair
// alternates the look's shadow alone, painted as a plain inside with a meshed ring and as one
// whole mesh, to show what the split saves of a first paint.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchSupport.h"
#include "controls/graphics/GDIPFill.h"

namespace {

constexpr int kPaintsPerRound = 50;

void SetMenuLook(TGDIPFill& fill) {
  fill.SetColor(static_cast<TColor>(0x00FAF1E9));
  fill.SetColorTo(static_cast<TColor>(0x00EDD8C7));
  fill.SetColorMirror(static_cast<TColor>(0x00EDD8C7));
  fill.SetColorMirrorTo(static_cast<TColor>(0x00FFF2E7));
  fill.SetGradientMirrorType(gtVertical);
  fill.SetBorderColor(static_cast<TColor>(0x00E3B28D));
  fill.SetRounding(8);
  fill.SetShadowOffset(5);
  fill.SetGlow(gmRadial);
}

bench::TAlternated& Result() {
  static bench::TAlternated result;
  return result;
}

bench::TAlternated& ShadowResult() {
  static bench::TAlternated result;
  return result;
}

int Rounds() { return bench::RoundsFrom("GDIPFILL_BENCH_ROUNDS", 9); }

void BM_FillMenuLook(benchmark::State& state) {
  TGPBitmap bitmap(320, 60, PixelFormat32bppARGB);
  TGPGraphics graphics(&bitmap);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  TGDIPFill first, again;
  SetMenuLook(first);
  SetMenuLook(again);
  const TGPFloatRect r = MakeRectF(5, 5, 300, 40);
  again.Fill(&graphics, r);
  int turn = 0;
  auto firstPaints = [&] {
    for (int i = 0; i < kPaintsPerRound; ++i) {
      first.SetColor(static_cast<TColor>(turn++ & 1 ? 0x00FAF1E9 : 0x00FAF1EA));
      benchmark::DoNotOptimize(first.Fill(&graphics, r));
    }
  };
  auto repaints = [&] {
    for (int i = 0; i < kPaintsPerRound; ++i) benchmark::DoNotOptimize(again.Fill(&graphics, r));
  };
  for (auto _ : state) {
    Result() = bench::Alternate(Rounds(), firstPaints, repaints);
    state.SetIterationTime(Result().OwnWall / kPaintsPerRound);
    state.counters["first_cpu_us"] = Result().OwnCpu * 1e6 / kPaintsPerRound;
    state.counters["repaint_cpu_us"] = Result().PeerCpu * 1e6 / kPaintsPerRound;
    state.counters["load"] = Result().LoadAfter;
  }
  state.SetLabel("300 x 40 menu fill: first paint (time) and repaint");
}
BENCHMARK(BM_FillMenuLook)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

// The shadow the look paints first: its rectangle, rounding and colour.
void BM_MenuLookShadow(benchmark::State& state) {
  TGPBitmap bitmap(320, 60, PixelFormat32bppARGB);
  TGPGraphics graphics(&bitmap);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPathPtr path = CreateRoundRectPath(MakeRectF(5, 5, 300, 40), 8, rtBoth);
  const ARGB color = MakeColorAlpha(180, static_cast<TColor>(0x00808080));
  auto split = [&] {
    for (int i = 0; i < kPaintsPerRound; ++i)
      benchmark::DoNotOptimize(FillShadowPath(&graphics, path.get(), color));
  };
  auto whole = [&] {
    for (int i = 0; i < kPaintsPerRound; ++i) FillShadowPathMeshed(&graphics, path.get(), color);
  };
  for (auto _ : state) {
    ShadowResult() = bench::Alternate(Rounds(), split, whole);
    state.SetIterationTime(ShadowResult().OwnWall / kPaintsPerRound);
    state.counters["split_cpu_us"] = ShadowResult().OwnCpu * 1e6 / kPaintsPerRound;
    state.counters["whole_cpu_us"] = ShadowResult().PeerCpu * 1e6 / kPaintsPerRound;
  }
  state.SetLabel("the look's shadow: plain inside and meshed ring (time), one whole mesh");
}
BENCHMARK(BM_MenuLookShadow)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const bench::TAlternated& t = Result();
  std::printf("medians of %d alternating rounds of %d paints: first paint %.1f us cpu (%.1f us "
              "wall), repaint %.1f us cpu (%.1f us wall), load %.1f-%.1f\n",
              Rounds(), kPaintsPerRound, t.OwnCpu * 1e6 / kPaintsPerRound,
              t.OwnWall * 1e6 / kPaintsPerRound, t.PeerCpu * 1e6 / kPaintsPerRound,
              t.PeerWall * 1e6 / kPaintsPerRound, t.LoadBefore, t.LoadAfter);
  const bench::TAlternated& s = ShadowResult();
  std::printf("shadow alone: split %.1f us cpu, whole mesh %.1f us cpu, load %.1f-%.1f\n",
              s.OwnCpu * 1e6 / kPaintsPerRound, s.PeerCpu * 1e6 / kPaintsPerRound, s.LoadBefore,
              s.LoadAfter);
  return 0;
}
