// Pictures painted with GDI+ and encoded with its PNG encoder.
#include "render_gdiplus/gdiplus_canvas.h"

#include <mutex>

#include "platform/path_text.h"
#include "render_gdiplus/gdiplus.h"

namespace quorrin::render {

// Paints on a 32-bit bitmap through one Graphics object and hands the result back as PNG bytes.
// The constructor starts GDI+ and makes both; if either step fails, no Graphics exists, painting
// calls do nothing and EncodePng returns the reason. Shapes and texts cover one another in call
// order, so the caller decides the layers. TextAdvance and Text choose their font through the same
// Family lookup, so a measured width fits the text painted later.
bool StartGdiplus() {
  static std::once_flag once;
  static bool started = false;
  // A failed start is remembered too: later calls return the same false without trying again.
  std::call_once(once, [] {
    // GDI+ is loaded on its first call (the build delays it): loaded here first, a system without
    // it is refused in words rather than at that call.
    if (LoadLibraryW(L"gdiplus.dll") == nullptr) return;
    Gdiplus::GdiplusStartupInput input;
    // The token serves only to shut GDI+ down, which is not done here, so it is not kept.
    ULONG_PTR token = 0;
    started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  });
  return started;
}

namespace {

Gdiplus::Color ToGdi(CanvasColour c) { return Gdiplus::Color(255, c.r, c.g, c.b); }

std::vector<Gdiplus::PointF> ToGdi(const std::vector<CanvasPoint>& points) {
  std::vector<Gdiplus::PointF> out;
  out.reserve(points.size());
  for (const CanvasPoint& p : points) out.emplace_back(static_cast<Gdiplus::REAL>(p.x), static_cast<Gdiplus::REAL>(p.y));
  return out;
}

// Borrows the path conversion for texts and font names as well: on Windows a path's native string
// is wide, which GDI+ needs.
std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).native(); }

}  // namespace

struct GdiplusCanvas::State {
  // The Graphics paints on this bitmap without owning it, so the bitmap must outlive it.
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  std::unique_ptr<Gdiplus::Graphics> graphics;

  // The first family of the list that the system has, or its generic sans serif.
  std::unique_ptr<Gdiplus::FontFamily> Family(const std::vector<std::string>& families) {
    for (const std::string& name : families) {
      auto family = std::make_unique<Gdiplus::FontFamily>(Wide(name).c_str());
      // A name the system does not know gives a family with an error status, and the next name is
      // tried.
      if (family->GetLastStatus() == Gdiplus::Ok && family->IsAvailable()) return family;
    }
    // The generic family is a shared object that GDI+ owns; the clone is one the caller may
    // delete.
    return std::unique_ptr<Gdiplus::FontFamily>(Gdiplus::FontFamily::GenericSansSerif()->Clone());
  }
};

GdiplusCanvas::GdiplusCanvas(int width, int height) : state_(std::make_unique<State>()) {
  if (!StartGdiplus()) return;
  state_->bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppRGB);
  // Returning here leaves graphics null, which ok() reports as failure.
  if (state_->bitmap->GetLastStatus() != Gdiplus::Ok) return;
  state_->graphics = std::make_unique<Gdiplus::Graphics>(state_->bitmap.get());
  state_->graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  state_->graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  // Whole coordinates fall on pixel edges rather than centres, so a picture w pixels wide spans
  // exactly 0 to w.
  state_->graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  state_->graphics->Clear(Gdiplus::Color(255, 255, 255, 255));
}

GdiplusCanvas::~GdiplusCanvas() {
  if (state_) state_->graphics.reset();  // before the bitmap it paints on
}

bool GdiplusCanvas::ok() const { return state_ && state_->graphics && state_->graphics->GetLastStatus() == Gdiplus::Ok; }

void GdiplusCanvas::FillRings(const std::vector<std::vector<CanvasPoint>>& rings, CanvasColour colour) {
  if (!ok()) return;
  // All rings share one path so that the even-odd rule sees them together: a point in a hole lies
  // inside two rings and stays unpainted, one on an island in that hole lies inside three and is
  // filled.
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  for (const auto& ring : rings) {
    // Fewer than three points bound no area.
    if (ring.size() < 3) continue;
    const auto points = ToGdi(ring);
    path.AddPolygon(points.data(), static_cast<INT>(points.size()));
    path.CloseFigure();
  }
  Gdiplus::SolidBrush brush(ToGdi(colour));
  state_->graphics->FillPath(&brush, &path);
}

void GdiplusCanvas::Stroke(const std::vector<CanvasPoint>& points, bool closed, CanvasColour colour) {
  if (!ok() || points.size() < 2) return;
  Gdiplus::Pen pen(ToGdi(colour), 1.0f);
  const auto p = ToGdi(points);
  if (closed) state_->graphics->DrawPolygon(&pen, p.data(), static_cast<INT>(p.size()));
  else state_->graphics->DrawLines(&pen, p.data(), static_cast<INT>(p.size()));
}

void GdiplusCanvas::FillCircle(CanvasPoint centre, double radius, CanvasColour colour) {
  if (!ok()) return;
  Gdiplus::SolidBrush brush(ToGdi(colour));
  const auto r = static_cast<Gdiplus::REAL>(radius);
  // GDI+ takes the surrounding box: centre 10 and radius 1.5 give a box from 8.5, 3 wide.
  state_->graphics->FillEllipse(&brush, static_cast<Gdiplus::REAL>(centre.x) - r, static_cast<Gdiplus::REAL>(centre.y) - r, 2 * r, 2 * r);
}

double GdiplusCanvas::TextAdvance(const std::string& text, const std::vector<std::string>& families, double pixels) {
  if (!ok() || text.empty()) return 0;
  const auto family = state_->Family(families);
  const Gdiplus::Font font(family.get(), static_cast<Gdiplus::REAL>(pixels), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  const std::wstring w = Wide(text);
  // The typographic format leaves out the padding GDI+ otherwise adds at both ends. This is a
  // copy, so the flag set next does not alter the shared format; without that flag, spaces at the
  // end would not count.
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  format.SetFormatFlags(format.GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  Gdiplus::RectF box;
  state_->graphics->MeasureString(w.c_str(), static_cast<INT>(w.size()), &font, Gdiplus::PointF(0, 0), &format, &box);
  return box.Width;
}

void GdiplusCanvas::Text(const std::string& text, const std::vector<std::string>& families, double pixels, CanvasPoint anchor, double angle,
                        double sx, double sy, CanvasColour colour) {
  if (!ok() || text.empty()) return;
  const auto family = state_->Family(families);
  const Gdiplus::Font font(family.get(), static_cast<Gdiplus::REAL>(pixels), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  const UINT16 em = family->GetEmHeight(Gdiplus::FontStyleRegular);
  // Font metrics are in design units, scaled here to pixels: an ascent of 800 in an em of 1000
  // gives 80 at 100 pixels. An em of zero falls back to the full text height.
  const double ascent = em > 0 ? pixels * family->GetCellAscent(Gdiplus::FontStyleRegular) / em : pixels;
  const std::wstring w = Wide(text);
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  Gdiplus::SolidBrush brush(ToGdi(colour));
  Gdiplus::Graphics& g = *state_->graphics;
  const Gdiplus::GraphicsState saved = g.Save();
  // Each transform is applied before those already set, so the text is scaled along its own
  // baseline, then turned, then moved to the anchor. Another order would skew it or shift the
  // anchor. Positive angles turn clockwise in GDI+, hence the minus below.
  g.TranslateTransform(static_cast<Gdiplus::REAL>(anchor.x), static_cast<Gdiplus::REAL>(anchor.y));
  g.RotateTransform(static_cast<Gdiplus::REAL>(-angle));
  g.ScaleTransform(static_cast<Gdiplus::REAL>(sx), static_cast<Gdiplus::REAL>(sy));
  // GDI+ places a text by the top of its line; the baseline is the font's ascent below it.
  g.DrawString(w.c_str(), static_cast<INT>(w.size()), &font, Gdiplus::PointF(0, static_cast<Gdiplus::REAL>(-ascent)), &format, &brush);
  g.Restore(saved);
}

SystemResult GdiplusCanvas::EncodePng(std::string& bytes) {
  const auto fail = [](const char* reason) { return FailedBecause({}, reason); };
  if (!ok()) return fail("the picture could not be painted (GDI+)");
  // Waits for pending drawing to reach the bitmap before it is read.
  state_->graphics->Flush(Gdiplus::FlushIntentionSync);
  IStream* stream = nullptr;
  // TRUE makes the stream own its memory, so Release frees it and the bytes must be copied out
  // first.
  if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK || stream == nullptr) return fail("no memory for the picture");
  bool done = false;
  if (state_->bitmap->Save(stream, &kPngEncoder, nullptr) == Gdiplus::Ok) {
    STATSTG stat{};
    HGLOBAL global = nullptr;
    // The length comes from the stream, because the memory block may be larger than what was
    // written.
    if (stream->Stat(&stat, STATFLAG_NONAME) == S_OK && GetHGlobalFromStream(stream, &global) == S_OK) {
      const void* data = GlobalLock(global);
      if (data != nullptr) {
        bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(stat.cbSize.QuadPart));
        GlobalUnlock(global);
        done = true;
      }
    }
  }
  stream->Release();
  if (!done) return fail("the picture could not be encoded as PNG (GDI+)");
  return {};
}

}  // namespace quorrin::render
