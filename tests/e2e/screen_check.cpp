// Checks a screenshot (binary PPM) of Lumora's drawing surface against the
// figure the program must draw there.
//
//   screen_check SHOT.ppm [--surface X,Y,W,H] [--points N] [--blank]
//                [--no-count] [--complete] [--color RRGGBB] [--diff OUT.ppm]
//
// The surface is the whole screenshot unless --surface names the rectangle it
// occupies. Checked:
//   - the one-pixel border ring of the surface is lit in one colour of the
//     random pen palette;
//   - default: the count box in the top-left corner holds some lit pixels
//     (the text), and everywhere else inside the ring the lit pixels are
//     exactly the pixels of the first k edges of a figure of N points
//     (default 7), for some k >= 1, with every lit pixel a palette colour;
//   - --no-count: there is no count box; the corner belongs to the figure;
//   - --complete: k is the figure's every edge;
//   - --color: the ring and every lit pixel are exactly that colour (a
//     fixed pen), so the surface is checked pixel for pixel;
//   - --blank: nothing at all is drawn inside the ring.
// Colours are random per edge, so the figure is compared as a lit/unlit mask,
// lit meaning any colour other than the black background. The expected edges
// come from the program's own sequencer and line rule.
// --diff writes an image of the surface: matching lit pixels grey, pixels
// lit but not expected red, pixels expected but not lit green.
// Exit status: 0 when every check passes, 1 when one fails, 2 on bad input.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "drawing/line_stepper.h"
#include "engine/figure_sequencer.h"

namespace {

using lumora::FigureSequencer;
using lumora::LineStepper;
using lumora::TickResult;

// Pixels as 0xRRGGBB.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[std::size_t(y) * width + x]; }
};

constexpr std::uint32_t kBackground = 0x000000;

// The colours a random pen takes, as 0xRRGGBB.
bool IsPaletteColour(std::uint32_t c) {
  switch (c) {
    case 0xFFFFFF:  // white
    case 0x0000FF:  // blue
    case 0x00FF00:  // lime
    case 0xFF0000:  // red
    case 0xFF00FF:  // fuchsia
    case 0x00FFFF:  // aqua
    case 0xFFFF00:  // yellow
      return true;
    default:
      return false;
  }
}

std::string Hex(std::uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", unsigned(c));
  return buf;
}

// Next header token of a PPM, skipping white space and comments.
bool ReadToken(std::istream& in, std::string& token) {
  token.clear();
  int ch;
  while ((ch = in.get()) != EOF) {
    if (ch == '#') {
      while ((ch = in.get()) != EOF && ch != '\n') {
      }
    } else if (!std::isspace(ch)) {
      token.push_back(char(ch));
      break;
    }
  }
  while ((ch = in.peek()) != EOF && !std::isspace(ch) && ch != '#') token.push_back(char(in.get()));
  return !token.empty();
}

bool ReadPpm(const std::string& path, Image& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string magic, w, h, maxval;
  if (!ReadToken(in, magic) || magic != "P6") {
    error = path + " is not a binary PPM (P6)";
    return false;
  }
  if (!ReadToken(in, w) || !ReadToken(in, h) || !ReadToken(in, maxval)) {
    error = path + ": truncated header";
    return false;
  }
  image.width = std::atoi(w.c_str());
  image.height = std::atoi(h.c_str());
  if (image.width <= 0 || image.height <= 0 || (maxval != "255" && maxval != "65535")) {
    error = path + ": unsupported size or depth " + w + "x" + h + " max " + maxval;
    return false;
  }
  // 16-bit samples are big-endian; an 8-bit screen gives v * 257, so the
  // high byte is the 8-bit value.
  const std::size_t sampleBytes = maxval == "255" ? 1 : 2;
  in.get();  // the single white-space character before the pixels
  std::vector<unsigned char> bytes(std::size_t(image.width) * image.height * 3 * sampleBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (in.gcount() != std::streamsize(bytes.size())) {
    error = path + ": truncated pixel data";
    return false;
  }
  image.rgb.resize(std::size_t(image.width) * image.height);
  auto sample = [&](std::size_t i) { return std::uint32_t(bytes[i * sampleBytes]); };
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    image.rgb[i] = (sample(3 * i) << 16) | (sample(3 * i + 1) << 8) | sample(3 * i + 2);
  }
  return true;
}

struct Options {
  std::string shot;
  int sx = 0, sy = 0, sw = -1, sh = -1;
  int points = 7;
  bool blank = false;
  bool noCount = false;
  bool complete = false;
  long color = -1;  // 0xRRGGBB of a fixed pen, -1 for the random palette
  std::string diff;
};

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "screen_check: " << why
            << "\nusage: screen_check SHOT.ppm [--surface X,Y,W,H] [--points N] [--blank] "
               "[--no-count] [--complete] [--color RRGGBB] [--diff OUT.ppm]\n";
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--surface") {
      if (std::sscanf(value().c_str(), "%d,%d,%d,%d", &o.sx, &o.sy, &o.sw, &o.sh) != 4)
        Usage("--surface takes X,Y,W,H");
    } else if (a == "--points") {
      o.points = std::atoi(value().c_str());
      if (o.points < 3) Usage("--points takes a count of 3 or more");
    } else if (a == "--blank") {
      o.blank = true;
    } else if (a == "--no-count") {
      o.noCount = true;
    } else if (a == "--complete") {
      o.complete = true;
    } else if (a == "--color") {
      const std::string hex = value();
      char* end = nullptr;
      o.color = std::strtol(hex.c_str(), &end, 16);
      if (hex.size() != 6 || *end != '\0') Usage("--color takes RRGGBB");
    } else if (a == "--diff") {
      o.diff = value();
    } else if (!a.empty() && a[0] == '-') {
      Usage("unknown option " + a);
    } else if (o.shot.empty()) {
      o.shot = a;
    } else {
      Usage("more than one screenshot given");
    }
  }
  if (o.shot.empty()) Usage("no screenshot given");
  return o;
}

// The figure's edges one at a time, as the pixels each lights: the program's
// own sequencer and line rule on a surface of the given size.
class ExpectedFigure {
 public:
  ExpectedFigure(int width, int height, int points) : width_(width), height_(height) {
    seq_.PointCount = points;
    seq_.StartCount = points;
    seq_.SetGeometry(width, height);
    seq_.BeginFigure();
  }

  // Calls lit(x, y) for every pixel of the next edge; false once the figure
  // is complete.
  template <class F>
  bool Next(F&& lit) {
    const TickResult r = seq_.Tick();
    if (r.completed) return false;
    if (r.moveTo) pen_ = *r.moveTo;
    if (r.lineTo) {
      for (LineStepper s(pen_, *r.lineTo, {0, 0, width_, height_}); !s.Done(); s.Next())
        lit(s.X(), s.Y());
      pen_ = *r.lineTo;
    }
    return true;
  }

 private:
  int width_, height_;
  FigureSequencer seq_;
  lumora::TPoint pen_;
};

int Run(const Options& o) {
  Image shot;
  std::string error;
  if (!ReadPpm(o.shot, shot, error)) {
    std::cerr << "screen_check: " << error << "\n";
    return 2;
  }
  const int X0 = o.sx, Y0 = o.sy;
  const int W = o.sw < 0 ? shot.width - X0 : o.sw;
  const int H = o.sh < 0 ? shot.height - Y0 : o.sh;
  if (X0 < 0 || Y0 < 0 || W < 3 || H < 3 || X0 + W > shot.width || Y0 + H > shot.height) {
    std::cerr << "screen_check: surface " << X0 << "," << Y0 << " " << W << "x" << H
              << " does not fit the " << shot.width << "x" << shot.height << " screenshot\n";
    return 2;
  }
  auto px = [&](int x, int y) { return shot.At(X0 + x, Y0 + y); };
  auto lit = [&](int x, int y) { return px(x, y) != kBackground; };
  std::cout << "surface " << W << "x" << H << " at (" << X0 << "," << Y0 << ") of a " << shot.width
            << "x" << shot.height << " screenshot\n";

  int failures = 0;
  auto fail = [&](const std::string& what) {
    std::cout << "FAIL: " << what << "\n";
    ++failures;
  };

  // The border ring: one palette colour all round.
  {
    const std::uint32_t ring = px(0, 0);
    long wrong = 0;
    std::string first;
    auto check = [&](int x, int y) {
      if (px(x, y) != ring) {
        if (wrong++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + Hex(px(x, y));
      }
    };
    for (int x = 0; x < W; ++x) {
      check(x, 0);
      check(x, H - 1);
    }
    for (int y = 1; y < H - 1; ++y) {
      check(0, y);
      check(W - 1, y);
    }
    if (o.color >= 0 && ring != std::uint32_t(o.color))
      fail("border pixel (0,0) is " + Hex(ring) + ", not the pen colour " +
           Hex(std::uint32_t(o.color)));
    else if (!IsPaletteColour(ring) && o.color < 0)
      fail("border pixel (0,0) is " + Hex(ring) + ", not a pen colour");
    else if (wrong)
      fail("border ring is not one colour: " + std::to_string(wrong) + " pixels differ from " +
           Hex(ring) + ", first " + first);
    else
      std::cout << "ok: border ring lit in " << Hex(ring) << "\n";
  }

  // The count box in the top-left corner: x < round(1.5 h) + 1, y < h + 7.
  const int h = H / 12;
  const bool countBox = !o.blank && !o.noCount;
  const int boxRight = countBox ? int(std::nearbyint(1.5 * h)) + 1 : 0;
  const int boxBottom = countBox ? h + 7 : 0;
  auto inBox = [&](int x, int y) { return x < boxRight && y < boxBottom; };
  if (countBox) {
    long text = 0;
    for (int y = 1; y < boxBottom && y < H - 1; ++y)
      for (int x = 1; x < boxRight && x < W - 1; ++x) text += lit(x, y);
    if (text == 0)
      fail("the count box (" + std::to_string(boxRight) + "x" + std::to_string(boxBottom) +
           " in the top-left corner) shows no text");
    else
      std::cout << "ok: count box shows text (" << text << " lit pixels)\n";
  }

  // Everything else inside the ring.
  long litCount = 0, offPalette = 0;
  std::string firstOff;
  for (int y = 1; y < H - 1; ++y) {
    for (int x = 1; x < W - 1; ++x) {
      if (inBox(x, y) || !lit(x, y)) continue;
      ++litCount;
      const bool pen =
          o.color >= 0 ? px(x, y) == std::uint32_t(o.color) : IsPaletteColour(px(x, y));
      if (!pen && offPalette++ == 0)
        firstOff = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + Hex(px(x, y));
    }
  }

  std::vector<std::uint8_t> bestDiff;  // 0 unlit, 1 match, 2 extra, 3 missing
  if (o.blank) {
    if (litCount)
      fail(std::to_string(litCount) + " pixels are drawn inside the ring where nothing should be");
    else
      std::cout << "ok: nothing drawn inside the ring\n";
  } else {
    if (offPalette)
      fail(std::to_string(offPalette) +
           " lit pixels are not a pen colour (blended or wrong "
           "colour?), first " +
           firstOff);
    // The mismatch of the first k edges, k = 0, 1, ...: each edge changes it
    // only where it lights a pixel the earlier ones did not.
    std::vector<std::uint8_t> want(std::size_t(W) * H, 0);
    auto inside = [&](int x, int y) {
      return x >= 1 && y >= 1 && x < W - 1 && y < H - 1 && !inBox(x, y);
    };
    long mismatch = litCount;
    ExpectedFigure figure(W, H, o.points);
    int edges = 0, matchK = -1, bestK = 0;
    long bestMismatch = std::numeric_limits<long>::max();
    while (figure.Next([&](int x, int y) {
      if (!inside(x, y) || want[std::size_t(y) * W + x]) return;
      want[std::size_t(y) * W + x] = 1;
      mismatch += lit(x, y) ? -1 : 1;
    })) {
      ++edges;
      if (mismatch < bestMismatch) {
        bestMismatch = mismatch;
        bestK = edges;
      }
      if (mismatch == 0 && matchK < 0) matchK = edges;
    }
    if (matchK > 0 && (!o.complete || matchK == edges)) {
      std::cout << "ok: the lit pixels are exactly the first " << matchK << " of " << edges
                << " edges of the " << o.points << "-point figure (" << litCount << " pixels)\n";
    } else if (matchK > 0) {
      fail("the lit pixels are the first " + std::to_string(matchK) + " of " +
           std::to_string(edges) + " edges of the " + std::to_string(o.points) +
           "-point figure, not all of them");
    } else {
      fail("the " + std::to_string(litCount) + " lit pixels are not the first edges of the " +
           std::to_string(o.points) + "-point figure; closest: " + std::to_string(bestK) +
           " edges with " + std::to_string(bestMismatch) + " pixels differing");
    }
    if (!o.diff.empty()) {
      // The closest figure drawn again, against the screen.
      std::fill(want.begin(), want.end(), 0);
      ExpectedFigure closest(W, H, o.points);
      for (int k = 0; k < bestK; ++k)
        closest.Next([&](int x, int y) { want[std::size_t(y) * W + x] = 1; });
      bestDiff.assign(std::size_t(W) * H, 0);
      for (int y = 1; y < H - 1; ++y) {
        for (int x = 1; x < W - 1; ++x) {
          if (inBox(x, y)) continue;
          const bool w = want[std::size_t(y) * W + x], g = lit(x, y);
          if (w || g) bestDiff[std::size_t(y) * W + x] = w == g ? 1 : g ? 2 : 3;
        }
      }
    }
  }

  if (!o.diff.empty()) {
    std::ofstream out(o.diff, std::ios::binary);
    out << "P6\n" << W << " " << H << "\n255\n";
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        std::uint8_t k =
            bestDiff.empty() ? std::uint8_t(lit(x, y)) : bestDiff[std::size_t(y) * W + x];
        if (x == 0 || y == 0 || x == W - 1 || y == H - 1 || inBox(x, y)) k = lit(x, y);
        static const unsigned char colours[4][3] = {
            {0, 0, 0}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}};
        out.write(reinterpret_cast<const char*>(colours[k]), 3);
      }
    }
  }

  std::cout << (failures ? "screen check FAILED\n" : "screen check passed\n");
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseArgs(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "screen_check: " << e.what() << "\n";
    return 2;
  }
}
