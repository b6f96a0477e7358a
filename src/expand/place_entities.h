// Placing one entity of a part figure's definition into the drawing under an insert's map.
//
// For each kind there is a pure function that gives the placed record (Placed...) and one that
// appends it to the drawing with its drawing-order entry (Place...). The appending ones return
// false, having added nothing, when storage cannot be had.
//
// Every placed record takes the source's attribute block, then the figure group as its layer
// group and, unless the insert keeps the entities' own layers, the insert's layer. Pen style,
// colour, width, group and flags never change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expand/append_placed.h"
#include "expand/degeneracy.h"
#include "expand/placement.h"
#include "jww/model.h"

namespace quorrin {

struct FigurePlacement {
  Placement transform;
  bool keepOwnLayers = false;
  std::uint16_t insertLayer = 0;
  std::uint16_t figureGroup = 0;
  DegeneracyCounts* degeneracies = nullptr;  // where degenerate cases are counted, if anywhere
  StorageGate* storageGate = nullptr;        // tests only: refuses storage to see a failure handled
};

// Bit of an insert's pen style that keeps the placed entities on their own layers.
constexpr std::uint8_t kKeepOwnLayersBit = 0x40;

void PlaceCommon(TEntJwwCommon& common, const FigurePlacement& p);

// --- Ellipses (arcs, and the arc and ring solids) ---

// The point of parameter θ is centre + Rot(tilt)·(radius·cos θ, radius·flatness·sin θ); the arc
// runs from `start` through `start + sweep`.
struct EllipseArc {
  Vec2 center;
  double radius = 0;
  double flatness = 1;
  double tilt = 0;
  double start = 0;
  double sweep = 0;
};

// The placed ellipse: its new major axis found in closed form, its flatness from the conjugate
// point, its ends re-expressed counter-clockwise on the new axes (unchanged when `full`).
EllipseArc TransformEllipse(const EllipseArc& source, bool full, const Placement& t, DegeneracyCounts* sink = nullptr);

// --- Points ---

struct PointMarker {
  Vec2 at;
  std::uint32_t code = 0;
  double angle = 0;  // radians
  double scale = 1;
};

// A marker point (pen style 100) turns with the definition's x axis; any other point loses its
// marker fields (code 0, angle 0, scale 1).
PointMarker TransformPointEntity(std::uint8_t penStyle, const PointMarker& source, const Placement& t);

// --- Texts ---

struct TextFrame {
  Vec2 start;
  Vec2 end;
  double width = 0;    // along the baseline
  double height = 0;   // across it
  double spacing = 0;
  std::uint32_t kind = 0;
};

// A text's baseline, kind, sizes and gap as the frame gives them.
inline void StoreFrame(TEntJwwMoji& t, const TextFrame& f) {
  t.startX = f.start.x;
  t.startY = f.start.y;
  t.endX = f.end.x;
  t.endY = f.end.y;
  t.textKind = f.kind;
  t.sizeX = f.width;
  t.sizeY = f.height;
  t.spacing = f.spacing;
}

// The baseline moved, sizes and gap measured anew in the drawing, start and end exchanged
// under a mirror so that the text reads forward, sizes rounded to 4 decimals (at least 1e-4).
TextFrame TransformTextFrame(const TextFrame& source, const Placement& t);

// As TransformTextFrame for a placement that is not the identity, then the baseline re-centred
// on its middle with the length of `text`.
TextFrame TransformDimensionTextFrame(const TextFrame& source, std::string_view text, const Placement& t);

// Texts that show an image: "^@BM", the image name, ",", then the numbers.
constexpr std::string_view kImageTextPrefix = "^@BM";
bool IsImageText(std::string_view text);

// The rewritten text of an image text and its horizontal baseline's end; `source` and `placed`
// are the frames before and after TransformTextFrame.
struct PlacedImageText {
  std::string text;
  Vec2 end;
};
PlacedImageText PlaceImageText(std::string_view text, const TextFrame& source, const TextFrame& placed, const Placement& t,
                               DegeneracyCounts* sink = nullptr);

// The first whole characters of the text within maxBytes bytes.
std::string CutOnCharacter(std::string_view text, std::size_t maxBytes);

// --- Dimensions ---

// The value text of a dimension line placed by t: its length times the group scale k (k ≤ 0
// counts as 1), rounded and written as the label's format flags F and sign flags G ask.
std::string FormatDimensionValue(std::uint16_t F, std::uint16_t G, Segment line, double k, const Placement& t);

// Format flags read from a dimension label (its penWidth and flags words).
constexpr std::uint16_t kDimRegenerate = 0x0002;
constexpr std::uint16_t kDimFullWidth = 0x0008;
constexpr std::uint16_t kDimMetres = 0x0010;
constexpr std::uint16_t kDimUnit = 0x0020;
constexpr std::uint16_t kDimGrouped = 0x0040;
constexpr std::uint16_t kDimFixed = 0x0080;
constexpr std::uint16_t kDimTruncate = 0x0100;
constexpr std::uint16_t kDimRoundUp = 0x0200;
constexpr std::uint16_t kDimSignBefore = 0x0400;
constexpr std::uint16_t kDimSignAfter = 0x0800;
constexpr std::uint16_t kDimRadiusSign = 0x0100;    // in G
constexpr std::uint16_t kDimDiameterSign = 0x0200;  // in G
// Bit of a text's flags: width and height exchange roles (the height runs along the baseline).

// --- The placed records ---

TEntJwwSen PlacedLine(const TEntJwwSen& source, const FigurePlacement& p);
TEntJwwEnko PlacedArc(const TEntJwwEnko& source, const FigurePlacement& p);
TEntJwwTen PlacedPoint(const TEntJwwTen& source, const FigurePlacement& p);
TEntJwwMoji PlacedText(const TEntJwwMoji& source, const FigurePlacement& p);
// groupScale: the scale of the figure's layer group, which the value text is multiplied by.
TEntJwwSunpou PlacedDimension(const TEntJwwSunpou& source, const FigurePlacement& p, double groupScale);
TEntJwwSolid PlacedSolid(const TEntJwwSolid& source, const FigurePlacement& p);
TEntJwwBlock PlacedBlockInsert(const TEntJwwBlock& source, const FigurePlacement& p);

// --- Appending to the drawing ---

bool PlaceLine(TJwwData& d, const TEntJwwSen& source, const FigurePlacement& p);
bool PlaceArc(TJwwData& d, const TEntJwwEnko& source, const FigurePlacement& p);
bool PlacePoint(TJwwData& d, const TEntJwwTen& source, const FigurePlacement& p);
bool PlaceText(TJwwData& d, const TEntJwwMoji& source, const FigurePlacement& p);
// Reads the group scale from the drawing's layer group p.figureGroup.
bool PlaceDimension(TJwwData& d, const TEntJwwSunpou& source, const FigurePlacement& p);
bool PlaceSolid(TJwwData& d, const TEntJwwSolid& source, const FigurePlacement& p);
bool PlaceBlockInsert(TJwwData& d, const TEntJwwBlock& source, const FigurePlacement& p);

// The one of the seven above that places a record of its type.
inline bool PlaceRecord(TJwwData& d, const TEntJwwSen& r, const FigurePlacement& p) { return PlaceLine(d, r, p); }
inline bool PlaceRecord(TJwwData& d, const TEntJwwEnko& r, const FigurePlacement& p) { return PlaceArc(d, r, p); }
inline bool PlaceRecord(TJwwData& d, const TEntJwwTen& r, const FigurePlacement& p) { return PlacePoint(d, r, p); }
inline bool PlaceRecord(TJwwData& d, const TEntJwwMoji& r, const FigurePlacement& p) { return PlaceText(d, r, p); }
inline bool PlaceRecord(TJwwData& d, const TEntJwwSunpou& r, const FigurePlacement& p) { return PlaceDimension(d, r, p); }
inline bool PlaceRecord(TJwwData& d, const TEntJwwSolid& r, const FigurePlacement& p) { return PlaceSolid(d, r, p); }
inline bool PlaceRecord(TJwwData& d, const TEntJwwBlock& r, const FigurePlacement& p) { return PlaceBlockInsert(d, r, p); }

}  // namespace quorrin
