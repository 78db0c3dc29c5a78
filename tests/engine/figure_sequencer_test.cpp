#include "engine/figure_sequencer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/error.h"
#include "error_of.h"

namespace lumora {

// Readable points in failure messages.
static void PrintTo(TPoint p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

TEST(FigureStep, Table) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {3, 1},  {4, 1},  {5, 2},  {6, 1},  {7, 3},    {8, 3},    {9, 4}, {10, 3}, {12, 5},
      {14, 5}, {16, 7}, {18, 7}, {20, 9}, {100, 49}, {128, 63}, {1, 0}, {2, -1},
  };
  for (const auto& [n, c] : cases) {
    EXPECT_EQ(FigureSequencer::FigureStep(n), c) << "n = " << n;
  }
}

TEST(FigureStep, IsCoprimeWithTheCountSoEveryFigureIsOneClosedStar) {
  for (std::int32_t n = 3; n <= 2000; ++n) {
    const std::int32_t c = FigureSequencer::FigureStep(n);
    ASSERT_GE(c, 1) << "n = " << n;
    ASSERT_EQ(std::gcd(n, c), 1) << "n = " << n << ", c = " << c;
  }
}

TEST(FigureStep, NegativeCountsFollowTheSameRule) {
  // Outside the drawing domain, but defined: oddness by the signed remainder.
  EXPECT_EQ(FigureSequencer::FigureStep(-3), -2);
  EXPECT_EQ(FigureSequencer::FigureStep(-4), -3);
  EXPECT_EQ(FigureSequencer::FigureStep(0), -1);
  EXPECT_EQ(FigureSequencer::FigureStep(INT32_MIN), INT32_MIN / 2 - 1);
  EXPECT_EQ(FigureSequencer::FigureStep(INT32_MAX), INT32_MAX / 2);
}

struct GeometryCase {
  std::int32_t w, h, cx, cy, radius;
};

TEST(Geometry, CircleFromSurfaceSize) {
  const GeometryCase cases[] = {
      {200, 200, 100, 100, 80}, {640, 480, 320, 240, 220}, {1024, 768, 512, 384, 364},
      {249, 233, 124, 116, 96}, {40, 41, 20, 20, 0},       {30, 100, 15, 50, -5},
  };
  for (const auto& c : cases) {
    FigureSequencer s;
    s.SetGeometry(c.w, c.h);
    EXPECT_EQ(s.CenterX, c.cx) << c.w << "x" << c.h;
    EXPECT_EQ(s.CenterY, c.cy) << c.w << "x" << c.h;
    EXPECT_EQ(s.Radius, c.radius) << c.w << "x" << c.h;
  }
}

TEST(VertexPoint, VertexZeroIsAboveTheCentreAndIndicesGoClockwise) {
  FigureSequencer s;
  s.SetGeometry(200, 200);
  s.AngleStep = 90;
  EXPECT_EQ(s.VertexPoint(0), (TPoint{100, 20}));
  EXPECT_EQ(s.VertexPoint(1), (TPoint{180, 100}));
  EXPECT_EQ(s.VertexPoint(2), (TPoint{100, 180}));
  EXPECT_EQ(s.VertexPoint(3), (TPoint{20, 100}));
  EXPECT_EQ(s.VertexPoint(-1), (TPoint{20, 100}));
}

TEST(VertexPoint, NegativeRadiusMirrorsThroughTheCentre) {
  FigureSequencer s;
  s.SetGeometry(30, 100);  // radius -5
  s.AngleStep = 90;
  EXPECT_EQ(s.VertexPoint(0), (TPoint{15, 55}));
  EXPECT_EQ(s.VertexPoint(1), (TPoint{10, 50}));
}

TEST(VertexPoint, ExactHalfPixelOffsetsRoundToEven) {
  // sin 150 deg and cos 300 deg are exactly 0.5 in extended precision, so
  // radius r puts the vertex r/2 pixels off the centre: a true tie.
  struct Case {
    std::int32_t radius, offset;
  };
  const Case cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {9, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius));
    FigureSequencer s;
    s.CenterX = 100;
    s.CenterY = 100;
    s.Radius = c.radius;
    s.AngleStep = 30;
    EXPECT_EQ(s.VertexPoint(5).x, 100 + c.offset);
    s.AngleStep = 60;
    EXPECT_EQ(s.VertexPoint(5).y, 100 - c.offset);
  }
}

TEST(VertexPoint, AngleComesFromTheUnreducedIndex) {
  // Vertex 25 of a 12-point figure lies where vertex 13 and vertex 1 do, but
  // the sine of its unreduced angle decides a half-pixel tie: at radius 5,
  // 5 sin 390 deg is a hair below 2.5 (rounds to 2) and 5 sin 750 deg a hair
  // above (rounds to 3), as the x87 FSIN instruction computes them.
  FigureSequencer s;
  s.PointCount = 12;
  s.SetGeometry(50, 50);
  s.BeginFigure();
  EXPECT_EQ(s.VertexPoint(13), (TPoint{27, 21}));
  EXPECT_EQ(s.VertexPoint(25), (TPoint{28, 21}));
  // The walk reaches vertex 25 on its sixth tick (cursor 0, 5, ..., 25).
  TickResult r;
  for (int i = 0; i < 6; ++i) r = s.Tick();
  EXPECT_EQ(r.lineTo, (TPoint{28, 21}));
}

// Runs ticks until completion (at most maxTicks) and records each result.
std::vector<TickResult> Walk(FigureSequencer& s, int maxTicks) {
  std::vector<TickResult> ticks;
  for (int i = 0; i < maxTicks; ++i) {
    ticks.push_back(s.Tick());
    if (ticks.back().completed) break;
  }
  return ticks;
}

struct WalkCase {
  const char* name;
  std::int32_t w, h, n;
  TPoint start;
  std::vector<TPoint> lines;
};

TEST(Tick, DrawsTheWholeStarEdgeByEdge) {
  const WalkCase cases[] = {
      {"n=5 on 200x200",
       200,
       200,
       5,
       {53, 165},
       {{100, 20}, {147, 165}, {24, 75}, {176, 75}, {53, 165}}},
      {"n=8 on 640x480",
       640,
       480,
       8,
       {164, 396},
       {{320, 20},
        {476, 396},
        {100, 240},
        {476, 84},
        {320, 460},
        {164, 84},
        {540, 240},
        {164, 396}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FigureSequencer s;
    s.PointCount = c.n;
    s.SetGeometry(c.w, c.h);
    s.BeginFigure();
    const auto ticks = Walk(s, 100);
    ASSERT_EQ(ticks.size(), c.lines.size() + 1);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE("tick " + std::to_string(i + 1));
      EXPECT_FALSE(ticks[i].completed);
      EXPECT_EQ(ticks[i].moveTo, i == 0 ? std::optional<TPoint>(c.start) : std::nullopt);
      EXPECT_EQ(ticks[i].lineTo, c.lines[i]);
    }
    EXPECT_TRUE(ticks.back().completed);
    EXPECT_FALSE(ticks.back().moveTo);
    EXPECT_FALSE(ticks.back().lineTo);
  }
}

TEST(Tick, CursorRunsUnreducedUpToCountTimesStep) {
  FigureSequencer s;
  s.PointCount = 8;
  s.SetGeometry(640, 480);
  s.BeginFigure();
  for (int k = 1; k <= 8; ++k) {
    s.Tick();
    EXPECT_EQ(s.VertexCursor, 3 * k);
  }
  EXPECT_TRUE(s.Tick().completed);
  EXPECT_EQ(s.VertexCursor, -1);
}

TEST(Tick, FigureOfNPointsTakesNPlusOneTicksAndUpdatesAngleStepOnCompletion) {
  for (std::int32_t n : {3, 4, 7, 8, 63, 128, 1000}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    FigureSequencer s;
    s.PointCount = n;
    s.OnlyEven = false;
    s.SetGeometry(1024, 768);
    s.BeginFigure();
    EXPECT_EQ(s.AngleStep, 360.0 / n);
    const auto ticks = Walk(s, n + 5);
    ASSERT_EQ(static_cast<std::int32_t>(ticks.size()), n + 1);
    EXPECT_TRUE(ticks.back().completed);
    // The walk ends where it began: the last edge closes on the first move.
    EXPECT_EQ(ticks[n - 1].lineTo, ticks[0].moveTo);
    EXPECT_EQ(s.PointCount, n + 1);
    EXPECT_EQ(s.AngleStep, 360.0 / (n + 1));
    EXPECT_EQ(s.VertexCursor, -1);
  }
}

TEST(Tick, SinglePointCompletesAtOnceWithoutDrawing) {
  FigureSequencer s;
  s.PointCount = 1;
  s.SetGeometry(200, 200);
  s.BeginFigure();
  const TickResult r = s.Tick();
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(r.moveTo);
  EXPECT_FALSE(r.lineTo);
  EXPECT_EQ(s.PointCount, 2);
}

TEST(Tick, TwoPointsNeverComplete) {
  FigureSequencer s;
  s.PointCount = 2;
  s.SetGeometry(200, 200);
  s.BeginFigure();
  for (int i = 0; i < 10; ++i) {
    const TickResult r = s.Tick();
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.moveTo, (TPoint{100, 180}));  // vertex 3: the bottom
    EXPECT_EQ(r.lineTo, (TPoint{100, 20}));   // vertex 0: the top
    EXPECT_EQ(s.VertexCursor, -1);
  }
}

struct CountCase {
  const char* name;
  std::int32_t start, end, first;
  bool onlyEven, pingPong;
  std::vector<std::int32_t> expected;
};

TEST(NextCount, Sequences) {
  const CountCase cases[] = {
      {"only even: odd moves by one, even by two", 7, 128, 7, true, false, {8, 10, 12, 14}},
      {"ping-pong", 7, 10, 7, false, true, {8, 9, 10, 9, 8, 7, 8, 9, 10, 9}},
      {"stepping over the end never turns", 7, 11, 7, true, true, {8, 10, 12, 14, 16}},
      {"start equal to end keeps growing", 9, 9, 9, false, true, {10, 11, 12}},
      {"ping-pong with only even", 6, 12, 6, true, true, {8, 10, 12, 10, 8, 6, 8}},
      {"without ping-pong the end is ignored", 7, 8, 7, false, false, {8, 9, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FigureSequencer s;
    s.StartCount = c.start;
    s.EndCount = c.end;
    s.PointCount = c.first;
    s.OnlyEven = c.onlyEven;
    s.PingPong = c.pingPong;
    s.BeginFigure();
    std::vector<std::int32_t> got;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      s.NextCount();
      got.push_back(s.PointCount);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(NextCount, StartEqualToEndLeavesDirectionUp) {
  FigureSequencer s;
  s.StartCount = s.EndCount = s.PointCount = 9;
  s.PingPong = true;
  s.NextCount();
  EXPECT_EQ(s.Direction, +1);
}

TEST(Tick, CompletionRunsNextCount) {
  FigureSequencer s;
  s.StartCount = 3;
  s.EndCount = 4;
  s.PointCount = 3;
  s.OnlyEven = false;
  s.PingPong = true;
  s.SetGeometry(200, 200);
  s.BeginFigure();
  std::vector<std::int32_t> counts;
  for (int figure = 0; figure < 4; ++figure) {
    Walk(s, 100);
    counts.push_back(s.PointCount);
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{4, 3, 4, 3}));
}

TEST(Tick, BeginFigureResetsCursorAndDirectionButNotTheCount) {
  FigureSequencer s;
  s.PointCount = 9;
  s.Direction = -1;
  s.VertexCursor = 12;
  s.BeginFigure();
  EXPECT_EQ(s.Direction, +1);
  EXPECT_EQ(s.VertexCursor, -1);
  EXPECT_EQ(s.PointCount, 9);
  EXPECT_EQ(s.AngleStep, 40.0);
}

TEST(CountZero, BeginFigureThrowsAfterResettingTheCursor) {
  FigureSequencer s;
  s.PointCount = 0;
  s.Direction = -1;
  s.VertexCursor = 6;
  s.AngleStep = 45;
  EXPECT_EQ(ErrorOf([&] { s.BeginFigure(); }), "Floating point division by zero");
  EXPECT_EQ(s.PointCount, 0);
  EXPECT_EQ(s.AngleStep, 45);
  EXPECT_EQ(s.Direction, +1);
  EXPECT_EQ(s.VertexCursor, -1);
}

// A count of 0 has no edge: its tick completes the figure and moves the
// count on, so that no later tick meets it again (a tick that divided by it
// would fail the same way on every tick for the rest of the run).
TEST(CountZero, TickCompletesTheFigureAndMovesOn) {
  const struct {
    const char* name;
    bool onlyEven;
    std::int32_t direction;
    std::int32_t next;
  } cases[] = {
      {"growing, only even", true, +1, 2},
      {"growing", false, +1, 1},
      {"shrinking", false, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FigureSequencer s;
    s.SetGeometry(200, 200);
    s.PointCount = 0;
    s.OnlyEven = c.onlyEven;
    s.Direction = c.direction;
    s.VertexCursor = -1;
    s.AngleStep = 45;
    const TickResult r = s.Tick();
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(r.moveTo);
    EXPECT_FALSE(r.lineTo);
    EXPECT_EQ(s.PointCount, c.next);
    EXPECT_EQ(s.VertexCursor, -1);
    EXPECT_EQ(s.AngleStep, arith::FloatDiv(360, c.next));
  }
}

// The stored start counts that used to trap the run (dword ffffffff and
// fffffffe): the count reaches 0 once, which fails that one tick, and the
// next tick moves on to 2.
TEST(CountZero, NegativeStartCountsFailOnceAndGoOn) {
  for (const std::int32_t start : {-1, -2}) {
    SCOPED_TRACE(start);
    FigureSequencer s;
    s.SetGeometry(200, 200);
    s.PointCount = start;
    s.BeginFigure();
    int failures = 0;
    for (int tick = 0; tick < 20; ++tick) {
      failures += !ErrorOf([&] { s.Tick(); }).empty();
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(s.PointCount, 2);
  }
}

TEST(CountZero, CompletingIntoZeroThrowsWithTheNewCountInPlace) {
  FigureSequencer s;
  s.SetGeometry(200, 200);
  s.PointCount = 1;
  s.OnlyEven = false;
  s.BeginFigure();
  s.Direction = -1;
  EXPECT_EQ(ErrorOf([&] { s.Tick(); }), "Floating point division by zero");
  EXPECT_EQ(s.PointCount, 0);
  EXPECT_EQ(s.VertexCursor, -1);
  EXPECT_EQ(s.AngleStep, 360.0);
}

TEST(LargeCounts, IndicesWrapInsteadOfOverflowing) {
  // Counts beyond some 65,000 let n*c leave the 32-bit range; the walk must
  // stay defined (wrapping) rather than crash.
  FigureSequencer s;
  s.PointCount = 100000;
  s.SetGeometry(1024, 768);
  s.BeginFigure();
  s.VertexCursor = INT32_MAX - 10;
  const TickResult r = s.Tick();
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(r.lineTo.has_value());
  EXPECT_LT(s.VertexCursor, 0);
}

}  // namespace
}  // namespace lumora
