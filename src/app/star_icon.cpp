#include "app/star_icon.h"

#include <string>
#include <vector>

#include "base/error.h"
#include "engine/figure_sequencer.h"

namespace lumora {

namespace {

// Positions are in 1/kUnit of a pixel, so that the sample points of a pixel
// (kSamples x kSamples, at the centres of a regular grid) fall on whole
// units and every product below fits in 64 bits up to kMaxIconSize.
constexpr std::int64_t kSamples = 8;
constexpr std::int64_t kUnit = 16 * kSamples;

// Colours as 0xRRGGBB: the lime of a first start's lines, and a dark green
// edge that keeps the star visible on light backgrounds.
constexpr std::uint32_t kCoreColor = 0x00FF00;
constexpr std::uint32_t kOutlineColor = 0x004A00;

struct Point {
  std::int64_t x;
  std::int64_t y;
};

struct Segment {
  Point a;
  Point b;
};

// Whether p lies within halfWidth of the segment (a capsule: round ends).
bool Near(const Point& p, const Segment& s, std::int64_t halfWidth) {
  const std::int64_t dx = s.b.x - s.a.x;
  const std::int64_t dy = s.b.y - s.a.y;
  const std::int64_t px = p.x - s.a.x;
  const std::int64_t py = p.y - s.a.y;
  const std::int64_t limit = halfWidth * halfWidth;
  const std::int64_t along = px * dx + py * dy;
  const std::int64_t length2 = dx * dx + dy * dy;
  if (along <= 0 || length2 == 0) return px * px + py * py <= limit;
  if (along >= length2) {
    const std::int64_t qx = p.x - s.b.x;
    const std::int64_t qy = p.y - s.b.y;
    return qx * qx + qy * qy <= limit;
  }
  const std::int64_t cross = px * dy - py * dx;
  return cross * cross <= limit * length2;
}

bool NearAny(const Point& p, const std::vector<Segment>& star, std::int64_t halfWidth) {
  for (const Segment& s : star) {
    if (Near(p, s, halfWidth)) return true;
  }
  return false;
}

// How the star is drawn at a size: small icons get a five-pointed star of
// thick strokes (1.5 pixels, edged to 2.5), which stays legible where seven
// crossing lines would blur; larger ones the seven-pointed star, its strokes
// a 24th of the size, edged by a 64th on each side.
struct Style {
  std::int32_t points;
  std::int64_t core;     // width of the lime stroke, in units
  std::int64_t outline;  // width of the dark stroke under it
};

Style StyleFor(std::int32_t size) {
  if (size < 24) return {5, kUnit * 3 / 2, kUnit * 5 / 2};
  const std::int64_t core = kUnit * size / 24;
  return {7, core, core + kUnit * size / 32};
}

// The star's edges in units, the figure the program draws for that many
// points (vertex 0 at the top), centred, its outline inside the picture.
std::vector<Segment> StarSegments(std::int32_t size, const Style& style) {
  FigureSequencer star;
  star.PointCount = style.points;
  star.BeginFigure();
  star.CenterX = static_cast<std::int32_t>(kUnit * size / 2);
  star.CenterY = star.CenterX;
  star.Radius = static_cast<std::int32_t>(kUnit * size / 2 - style.outline / 2 - kUnit / 4);
  std::vector<Segment> segments;
  Point pen{0, 0};
  for (;;) {
    const TickResult step = star.Tick();
    if (step.completed) break;
    if (step.moveTo) pen = {step.moveTo->x, step.moveTo->y};
    if (step.lineTo) {
      const Point to{step.lineTo->x, step.lineTo->y};
      segments.push_back({pen, to});
      pen = to;
    }
  }
  return segments;
}

std::uint32_t Mix(std::uint32_t core, std::int64_t coreWeight, std::uint32_t outline,
                  std::int64_t outlineWeight, int shift) {
  const std::int64_t total = coreWeight + outlineWeight;
  const std::int64_t sum = static_cast<std::int64_t>((core >> shift) & 0xFF) * coreWeight +
                           static_cast<std::int64_t>((outline >> shift) & 0xFF) * outlineWeight;
  return static_cast<std::uint32_t>((sum + total / 2) / total) << shift;
}

}  // namespace

ArgbImage DrawStarIcon(std::int32_t size) {
  if (size < 1 || size > kMaxIconSize) {
    throw Error("an icon is from 1 to " + std::to_string(kMaxIconSize) + " pixels wide");
  }
  const Style style = StyleFor(size);
  const std::vector<Segment> star = StarSegments(size, style);
  const std::int64_t coreHalf = style.core / 2;
  const std::int64_t outlineHalf = style.outline / 2;
  constexpr std::int64_t kAll = kSamples * kSamples;
  ArgbImage icon(size, size);
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      // A pixel whose centre is farther than its half diagonal from the
      // outline has no sample on it.
      const Point centre{x * kUnit + kUnit / 2, y * kUnit + kUnit / 2};
      if (!NearAny(centre, star, outlineHalf + kUnit * 3 / 4)) continue;
      std::int64_t core = 0;
      std::int64_t outline = 0;
      for (std::int64_t i = 0; i < kSamples; ++i) {
        for (std::int64_t j = 0; j < kSamples; ++j) {
          const Point sample{x * kUnit + (2 * j + 1) * kUnit / (2 * kSamples),
                             y * kUnit + (2 * i + 1) * kUnit / (2 * kSamples)};
          if (NearAny(sample, star, coreHalf)) {
            ++core;
          } else if (NearAny(sample, star, outlineHalf)) {
            ++outline;
          }
        }
      }
      if (core + outline == 0) continue;
      const std::uint32_t alpha =
          static_cast<std::uint32_t>(((core + outline) * 255 + kAll / 2) / kAll);
      const std::uint32_t color = Mix(kCoreColor, core, kOutlineColor, outline, 16) |
                                  Mix(kCoreColor, core, kOutlineColor, outline, 8) |
                                  Mix(kCoreColor, core, kOutlineColor, outline, 0);
      icon.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(x)] = alpha << 24 | color;
    }
  }
  return icon;
}

}  // namespace lumora
