#include "drawing/freetype/freetype_font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/utf16.h"

#ifdef LUMORA_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#ifdef __linux__
#include <sys/resource.h>
#endif
#endif

namespace lumora {

namespace {

// Cache limits: sizes kept per face and glyphs kept per size. Past them the
// cache starts over, which only costs re-rendering.
constexpr std::size_t kMaxSizesPerFace = 16;
constexpr std::size_t kMaxGlyphsPerSize = 2048;
// How many of the fonts fontconfig proposes are tried before giving up.
constexpr int kMaxCandidates = 16;

// A copy of one rendered glyph, needed because the next load overwrites FreeType's glyph slot. The
// zeros stand for a glyph that failed to load: no advance, no pixels.
struct Glyph {
  FT_Pos advance = 0;  // 26.6 pixels
  std::int32_t left = 0;
  std::int32_t top = 0;  // rows above the baseline
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::vector<std::uint8_t> coverage;
};

// How a size was asked for: a height as Render takes it, or, for a face that
// draws the characters another face lacks, that face's em in 26.6 pixels.
struct SizeKey {
  bool byEm = false;
  std::int64_t value = 0;
  bool operator<(const SizeKey& other) const {
    return byEm != other.byEm ? !byEm : value < other.value;
  }
};

// One scaling of a face. The FT_Size is freed by hand when the size cache starts over, otherwise
// together with its face.
struct SizeEntry {
  FT_Size size = nullptr;
  std::int32_t cell = 0;
  std::int32_t baseline = 0;  // rows from the top of the cell
  std::unordered_map<std::uint32_t, Glyph> glyphs;
};

struct FaceEntry {
  FT_Face face = nullptr;
  std::string file;
  std::map<SizeKey, SizeEntry> sizes;
};

struct Candidate {
  std::string file;
  int index = 0;
};

std::int32_t ClampHeight(std::int32_t height) {
  constexpr std::int32_t m = FreeTypeFontEngine::kMaxCell;
  return std::clamp(height, -m, m);
}

// Control characters are drawn by no face: they keep the face's own glyph.
bool Drawable(char32_t cp) { return cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0); }

#ifndef LUMORA_WITH_FONTCONFIG
// Face names of the usual Windows fonts and their files.
std::string WindowsFontFile(const std::string& faceName) {
  static const std::pair<const char*, const char*> kFiles[] = {
      {"times new roman", "times.ttf"},
      {"arial", "arial.ttf"},
      {"courier new", "cour.ttf"},
      {"ms sans serif", "micross.ttf"},
      {"microsoft sans serif", "micross.ttf"},
      {"tahoma", "tahoma.ttf"},
      {"verdana", "verdana.ttf"},
      {"segoe ui", "segoeui.ttf"},
      {"terminal", "cour.ttf"},
  };
  const std::string name = AsciiLower(faceName);
  for (const auto& [face, file] : kFiles)
    if (name == face) return file;
  return {};
}

std::string WindowsFontsDirectory() {
  const char* root = std::getenv("WINDIR");
  if (!root || !*root) root = std::getenv("SystemRoot");
  // An empty variable counts as unset, so dir has at least one character and back() below is
  // valid.
  std::string dir = root && *root ? root : "C:\\Windows";
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + "Fonts\\";
}
#endif

}  // namespace

#ifdef LUMORA_WITH_FONTCONFIG
namespace {

// Guards the future and the started flag. It is held while waiting, so other lookups queue here
// until the configuration is loaded.
std::mutex configurationMutex;
constexpr int kBackgroundNice = 10;

// The loading started by StartLoadingFontConfiguration; waited for when the
// program ends if nobody waited before.
std::future<void>& ConfigurationLoad() {
  static std::future<void> load;
  return load;
}

void AwaitFontConfiguration() {
  const std::lock_guard<std::mutex> lock(configurationMutex);
  // get() leaves the future invalid, so later calls skip the wait.
  if (ConfigurationLoad().valid()) ConfigurationLoad().get();
}

}  // namespace

void StartLoadingFontConfiguration() {
  const std::lock_guard<std::mutex> lock(configurationMutex);
  static bool started = false;
  if (started) return;
  // Set before the attempt and kept if it fails, so a thread is requested at most once.
  started = true;
  try {
    // The explicit policy forces a thread; the default one may put the work off until get(), which
    // would gain nothing.
    ConfigurationLoad() = std::async(std::launch::async, [] {
#ifdef __linux__
      // Behind the start-up's own work: Linux gives each thread its own nice value.
      setpriority(PRIO_PROCESS, 0, kBackgroundNice);
#endif
      FcInit();
    });
  } catch (const std::system_error&) {
    // No second thread: the first lookup loads the configuration itself.
  }
}
#else
void StartLoadingFontConfiguration() {}
#endif

struct FreeTypeFontEngine::Impl {
  // What a face name resolves to: its face, and the faces that draw the
  // characters it lacks.
  struct Named {
    FaceEntry* face = nullptr;  // nullptr: nothing loads
#ifdef LUMORA_WITH_FONTCONFIG
    // fontconfig's faces for the name, best first, each adding characters
    // the ones before it lack (FcFontSort's trimmed list).
    std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> sorted{nullptr, FcFontSetDestroy};
#endif
    std::unordered_map<char32_t, FaceEntry*> forChar;  // nullptr: no face has it
  };

  FT_Library library = nullptr;
  std::string fontFile;
  std::map<std::pair<std::string, int>, FaceEntry> faces;  // by file and index
  std::map<std::string, Named> byName;

  ~Impl() {
    // Faces go before the library, which would otherwise free them itself and leave these pointers
    // dangling.
    for (auto& [key, entry] : faces) FT_Done_Face(entry.face);  // frees its sizes too
    if (library) FT_Done_FreeType(library);
  }

  // The faces to try for a name, best first; keeps fontconfig's list in
  // named for the characters the chosen face lacks.
  std::vector<Candidate> Candidates(const std::string& faceName, Named& named) const {
    std::vector<Candidate> out;
#ifdef LUMORA_WITH_FONTCONFIG
    AwaitFontConfiguration();
    if (FcPattern* pattern = FcPatternCreate()) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
      FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      named.sorted.reset(FcFontSort(nullptr, pattern, FcTrue, nullptr, &result));
      if (const FcFontSet* set = named.sorted.get()) {
        for (int i = 0; i < set->nfont && int(out.size()) < kMaxCandidates; ++i) {
          if (std::optional<Candidate> c = CandidateOf(set->fonts[i])) out.push_back(*c);
        }
      }
      FcPatternDestroy(pattern);
    }
    if (!fontFile.empty()) out.push_back({fontFile, 0});
#else
    (void)named;
    const std::string dir = WindowsFontsDirectory();
    const std::string byFace = WindowsFontFile(faceName);
    if (!byFace.empty()) out.push_back({dir + byFace, 0});
    if (!fontFile.empty()) out.push_back({fontFile, 0});
    for (const char* file : {"times.ttf", "arial.ttf", "segoeui.ttf", "tahoma.ttf"})
      out.push_back({dir + file, 0});
#endif
    return out;
  }

#ifdef LUMORA_WITH_FONTCONFIG
  static std::optional<Candidate> CandidateOf(FcPattern* font) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return Candidate{reinterpret_cast<const char*>(file), index};
  }
#endif

  FaceEntry* Load(const Candidate& c) {
    const auto key = std::make_pair(c.file, c.index);
    if (auto it = faces.find(key); it != faces.end()) return &it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, c.file.c_str(), c.index, &face) != 0) return nullptr;
    // Size scales outlines by ascender minus descender, so bitmap-only faces and those without a
    // positive extent are turned down.
    if (!FT_IS_SCALABLE(face) || face->ascender - face->descender <= 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // The entry is made only after the checks, so the map holds no null face for the destructor to
    // free.
    FaceEntry& entry = faces[key];
    entry.face = face;
    entry.file = c.file;
    return &entry;
  }

  Named& Resolve(const std::string& faceName) {
    if (auto it = byName.find(faceName); it != byName.end()) return it->second;
    Named& named = byName[faceName];
    for (const Candidate& c : Candidates(faceName, named)) {
      if ((named.face = Load(c)) != nullptr) break;
    }
    return named;
  }

  // The face that draws cp for a name: its own face when that has the
  // character, else the first of fontconfig's faces for the name that has
  // it, as GDI's font linking does; its own face again when none has it.
  FaceEntry* FaceFor(Named& named, char32_t cp) {
    FaceEntry* own = named.face;
    if (!Drawable(cp) || FT_Get_Char_Index(own->face, cp) != 0) return own;
    if (auto it = named.forChar.find(cp); it != named.forChar.end()) {
      return it->second ? it->second : own;
    }
    FaceEntry* found = nullptr;
#ifdef LUMORA_WITH_FONTCONFIG
    if (const FcFontSet* set = named.sorted.get()) {
      for (int i = 0; i < set->nfont && !found; ++i) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
            !FcCharSetHasChar(chars, cp)) {
          continue;
        }
        const std::optional<Candidate> c = CandidateOf(set->fonts[i]);
        FaceEntry* face = c ? Load(*c) : nullptr;
        if (face && face != own && FT_Get_Char_Index(face->face, cp) != 0) found = face;
      }
    }
#endif
    if (named.forChar.size() >= kMaxGlyphsPerSize) named.forChar.clear();
    named.forChar.emplace(cp, found);
    return found ? found : own;
  }

  SizeEntry* Size(FaceEntry& fe, SizeKey key) {
    if (!key.byEm) key.value = ClampHeight(std::int32_t(key.value));
    if (auto it = fe.sizes.find(key); it != fe.sizes.end()) return &it->second;
    if (fe.sizes.size() >= kMaxSizesPerFace) {
      for (auto& [k, s] : fe.sizes) FT_Done_Size(s.size);
      fe.sizes.clear();
    }
    FT_Face face = fe.face;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return nullptr;
    FT_Activate_Size(size);
    FT_Error error = 0;
    std::int32_t cell = 0;
    const auto cellOfTheFace = [&] {
      const FT_Pos dim = FT_MulFix(face->ascender - face->descender, size->metrics.y_scale);
      return std::max<std::int32_t>(1, std::int32_t((dim + 32) >> 6));
    };
    if (key.byEm) {
      // 26.6 points at 72 dpi are 26.6 pixels.
      error = FT_Set_Char_Size(face, 0, FT_F26Dot6(key.value), 72, 72);
      if (!error) cell = cellOfTheFace();
    } else if (key.value >= 0) {
      cell = key.value > 0 ? std::int32_t(key.value) : kDefaultCell;
      FT_Size_RequestRec request{};
      request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
      request.height = FT_Long(cell) * 64;
      error = FT_Request_Size(face, &request);
    } else {
      error = FT_Set_Pixel_Sizes(face, 0, FT_UInt(-key.value));
      if (!error) cell = cellOfTheFace();
    }
    if (error) {
      FT_Done_Size(size);
      return nullptr;
    }
    SizeEntry& entry = fe.sizes[key];
    entry.size = size;
    entry.cell = cell;
    entry.baseline = std::int32_t((FT_MulFix(face->ascender, size->metrics.y_scale) + 32) >> 6);
    return &entry;
  }

  // The em of a size, in 26.6 pixels: what a face that draws the size's
  // missing characters is set to, so that they match its own in size.
  static std::int64_t EmOf(const FaceEntry& fe, const SizeEntry& se) {
    return std::max<std::int64_t>(
        1, FT_MulFix(FT_Long(fe.face->units_per_EM), se.size->metrics.y_scale));
  }

  const Glyph& GlyphOf(FaceEntry& fe, SizeEntry& se, std::uint32_t cp) {
    if (auto it = se.glyphs.find(cp); it != se.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = fe.face;
    // Another size of this face may have been active since. A code point the font lacks has index
    // 0, its missing-glyph picture.
    FT_Activate_Size(se.size);
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) ==
        0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.advance = slot->advance.x;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      const bool gray = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
      const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
      if ((gray || mono) && bm.buffer) {
        g.width = std::int32_t(bm.width);
        g.rows = std::int32_t(bm.rows);
        g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
        const int grays = gray && bm.num_grays > 1 ? bm.num_grays : 256;
        const std::size_t step = std::size_t(bm.pitch < 0 ? -bm.pitch : bm.pitch);
        for (std::int32_t r = 0; r < g.rows; ++r) {
          // A negative pitch stores the rows bottom-up.
          const std::size_t from = bm.pitch < 0 ? std::size_t(g.rows - 1 - r) : std::size_t(r);
          const unsigned char* src = bm.buffer + from * step;
          std::uint8_t* dst = g.coverage.data() + std::size_t(r) * std::size_t(g.width);
          for (std::int32_t x = 0; x < g.width; ++x) {
            if (mono) {
              // One bit per pixel, leftmost in the highest bit: x = 10 is byte 1, mask 0x20.
              dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
              // Fewer grey levels are stretched to 0..255: with 16 levels, 5 becomes 5 * 255 / 15
              // = 85.
              dst[x] = std::uint8_t(grays == 256 ? src[x] : src[x] * 255 / (grays - 1));
            }
          }
        }
      }
    }
    // A glyph that failed to load is cached as well, blank and without width.
    return se.glyphs.emplace(cp, std::move(g)).first->second;
  }
};

FreeTypeFontEngine::FreeTypeFontEngine(std::string fontFile) : impl_(std::make_unique<Impl>()) {
  impl_->fontFile = std::move(fontFile);
  // A null library marks the failure; FaceFile and Render test it before they touch FreeType.
  if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
FreeTypeFontEngine::~FreeTypeFontEngine() = default;

std::string FreeTypeFontEngine::FaceFile(const std::string& faceName) {
  if (!impl_->library) return {};
  const FaceEntry* fe = impl_->Resolve(faceName).face;
  return fe ? fe->file : std::string();
}

TextImage FreeTypeFontEngine::Render(const std::string& faceName, std::int32_t height,
                                     const std::string& utf8Text) {
  TextImage image;
  if (!impl_->library) return image;
  Impl::Named& named = impl_->Resolve(faceName);
  FaceEntry* fe = named.face;
  if (!fe) return image;
  SizeEntry* se = impl_->Size(*fe, SizeKey{false, height});
  if (!se) return image;
  if (se->glyphs.size() > kMaxGlyphsPerSize) se->glyphs.clear();

  // The size of each face that stands in for a character this face lacks,
  // found once per call: its glyph cache is trimmed then, before any of its
  // glyphs is taken.
  std::vector<std::pair<FaceEntry*, SizeEntry*>> standIns;
  const auto sizeFor = [&](FaceEntry* face) -> SizeEntry* {
    for (const auto& [f, s] : standIns)
      if (f == face) return s;
    SizeEntry* size = impl_->Size(*face, SizeKey{true, Impl::EmOf(*fe, *se)});
    if (size && size->glyphs.size() > kMaxGlyphsPerSize) size->glyphs.clear();
    standIns.emplace_back(face, size);
    return size;
  };

  const std::u32string text = Utf8ToCodePoints(utf8Text);
  // Glyphs stay where they are in the maps while they grow, so the pointers
  // hold for the whole call.
  std::vector<const Glyph*> glyphs;
  glyphs.reserve(text.size());
  std::int64_t total = 0;  // 26.6
  for (const char32_t cp : text) {
    const Glyph* glyph = nullptr;
    if (auto it = se->glyphs.find(cp); it != se->glyphs.end()) {
      glyph = &it->second;
    } else if (FaceEntry* face = impl_->FaceFor(named, cp); face != fe) {
      if (SizeEntry* size = sizeFor(face)) glyph = &impl_->GlyphOf(*face, *size, cp);
    }
    if (!glyph) glyph = &impl_->GlyphOf(*fe, *se, cp);
    glyphs.push_back(glyph);
    total += glyph->advance;
  }
  image.Height = se->cell;
  // Absurdly long texts are cut at 2^28 coverage values rather than exhausting memory.
  const std::int64_t maxWidth = (std::int64_t(1) << 28) / image.Height;
  image.Width = std::int32_t(std::min<std::int64_t>((total + 32) >> 6, maxWidth));
  image.Coverage.assign(std::size_t(image.Width) * std::size_t(image.Height), 0);
  std::int64_t pen = 0;
  for (const Glyph* g : glyphs) {
    const std::int64_t originX = (pen + 32) >> 6;
    pen += g->advance;
    const std::int64_t x0 = originX + g->left;
    const std::int64_t y0 = std::int64_t(se->baseline) - g->top;
    for (std::int32_t r = 0; r < g->rows; ++r) {
      const std::int64_t y = y0 + r;
      if (y < 0 || y >= image.Height) continue;
      const std::uint8_t* src = g->coverage.data() + std::size_t(r) * std::size_t(g->width);
      std::uint8_t* dst = image.Coverage.data() + std::size_t(y) * std::size_t(image.Width);
      for (std::int32_t c = 0; c < g->width; ++c) {
        const std::int64_t x = x0 + c;
        if (x < 0 || x >= image.Width) continue;
        dst[x] = std::max(dst[x], src[c]);
      }
    }
  }
  return image;
}

}  // namespace lumora
