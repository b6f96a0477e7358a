// The drawing in memory: header settings, layer tables, entities in drawing order and block
// definitions with entities of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "jww/bound_images.h"
#include "jww/drawing_result.h"
#include "jww/header.h"
#include "jww/jww_string.h"

namespace quorrin {

enum EntityKind : std::uint32_t {
  kRemoved = 0,
  kLine = 1,
  kArc = 2,
  kPoint = 3,
  kText = 4,
  kDimension = 5,
  kSolid = 6,
  kBlockInsert = 7,
};

// The attribute block at the head of every entity record and block definition.
struct TEntJwwCommon {
  std::uint32_t group = 0;
  std::uint8_t penStyle = 0;
  std::uint16_t penColor = 0;
  std::uint16_t penWidth = 0;  // not in files before version 351; reads as 0 there
  std::uint16_t layer = 0;
  std::uint16_t layerGroup = 0;
  std::uint16_t flags = 0;
  bool operator==(const TEntJwwCommon&) const = default;
};

// Line.
struct TEntJwwSen {
  TEntJwwCommon common;
  double startX = 0, startY = 0, endX = 0, endY = 0;
  bool operator==(const TEntJwwSen&) const = default;
};

// Arc, circle or ellipse; angles in radians.
struct TEntJwwEnko {
  TEntJwwCommon common;
  double centerX = 0, centerY = 0;
  double radius = 0;
  double startAngle = 0;
  double arcAngle = 0;
  double tiltAngle = 0;
  double flatness = 0;  // second semi-axis divided by the first
  std::uint32_t isFullCircle = 0;
  bool operator==(const TEntJwwEnko&) const = default;
};

// Point. A point whose penStyle is 100 is a marker: code, angle and scale are in the file
// only then; other points hold 0, 0 and 1.0 there.
struct TEntJwwTen {
  TEntJwwCommon common;
  double x = 0, y = 0;
  std::uint32_t pointFlag = 0;
  std::uint32_t code = 0;
  double angle = 0;
  double scale = 1.0;
  bool operator==(const TEntJwwTen&) const = default;
};

constexpr std::uint8_t kMarkerPointStyle = 100;

// Text; angle in degrees. fontName and text hold at most kMaxTextBytes bytes.
struct TEntJwwMoji {
  TEntJwwCommon common;
  double startX = 0, startY = 0, endX = 0, endY = 0;
  std::uint32_t textKind = 0;
  double sizeX = 0;
  double sizeY = 0;
  double spacing = 0;
  double angle = 0;
  JwwString fontName;
  JwwString text;
  bool operator==(const TEntJwwMoji&) const = default;
};

constexpr std::size_t kMaxTextBytes = 255;
// A text's flags bit: its width and height exchange roles (the height runs along the baseline).
constexpr std::uint16_t kTextSizesExchanged = 0x20;

// Dimension: its own attribute block, the dimension line, its label and, from version 420,
// two extra lines and four extra points.
struct TEntJwwSunpou {
  TEntJwwCommon common;
  TEntJwwSen line;
  TEntJwwMoji label;
  std::uint16_t sxfMode = 0;
  TEntJwwSen subLine1, subLine2;
  TEntJwwTen subPoint1, subPoint2, subPoint3, subPoint4;
  bool operator==(const TEntJwwSunpou&) const = default;
};

// Solid: a filled quadrilateral, or an arc or ring held in the corner fields (by penStyle).
// solidColor is in the file only when penColor is 10.
struct TEntJwwSolid {
  TEntJwwCommon common;
  double point1X = 0, point1Y = 0, point2X = 0, point2Y = 0;
  double point3X = 0, point3Y = 0, point4X = 0, point4Y = 0;
  std::uint32_t solidColor = 0;
  bool operator==(const TEntJwwSolid&) const = default;
};

constexpr std::uint16_t kSolidOwnColor = 10;
// Solids whose corner fields hold an elliptic arc (101, and 111 with another full-turn mode) or a
// ring between two ellipses (105; 106 with the inner ellipse as much flatter as the outer one).
constexpr std::uint8_t kArcSolid = 101;
constexpr std::uint8_t kRingSolid = 105;
constexpr std::uint8_t kEvenRingSolid = 106;
constexpr std::uint8_t kArcSolidAnyMode = 111;
// An arc solid of style 101 is a full ellipse when the integer part of its mode is this.
constexpr double kFullArcSolidMode = 100;

// Block insert; rotation in radians.
struct TEntJwwBlock {
  TEntJwwCommon common;
  double refX = 0, refY = 0;
  double scaleX = 1.0, scaleY = 1.0;
  double rotation = 0;
  std::uint32_t blockNumber = 0;
  bool operator==(const TEntJwwBlock&) const = default;
};

// One entry of a drawing order: the kind and the position in that kind's array, packed into four
// bytes, as a drawing holds one for each of its entities. A position is below kMaxRecordsOfAKind.
struct TEntJwwRef {
  std::uint32_t kind : 3 = kRemoved;
  std::int32_t index : 29 = 0;
  bool operator==(const TEntJwwRef&) const = default;
};
static_assert(sizeof(TEntJwwRef) == 4);

// The most records of one kind a drawing or a block definition holds: what an entry's position
// reaches. A file with that many needs more than 9 GB, their records more than 12 GB of memory.
constexpr std::size_t kMaxRecordsOfAKind = std::size_t{1} << 28;

// The seven entity arrays, shared by the drawing and by every block definition.
// A record that no drawing-order entry refers to is not written.
struct TEntityArrays {
  std::vector<TEntJwwSen> lines;
  std::vector<TEntJwwEnko> arcs;
  std::vector<TEntJwwTen> points;
  std::vector<TEntJwwMoji> texts;
  std::vector<TEntJwwSunpou> dimensions;
  std::vector<TEntJwwSolid> solids;
  std::vector<TEntJwwBlock> blockInserts;

  // Sum of the seven counts.
  std::size_t RecordCount() const;
  // Empties every array; each keeps its room, for the records read into it next.
  void EmptyKeepingRoom();
  // Room for more records of each kind, counts indexed by EntityKind (kLine .. kBlockInsert), asked
  // of the system at once for a large array (platform/memory_hints.h), and for `spare` more that
  // may come later, touched only as they come. Throws as reserve throws.
  void ReserveMore(const std::array<std::size_t, 8>& perKind, const std::array<std::size_t, 8>& spare = {});
  // Trims each array whose spare room is more than it holds and more than 4 MiB: room left from
  // a much larger drawing read into the same arrays before (an array grown record by record has
  // no more spare room than it holds).
  void TrimSpareRoom();
  bool operator==(const TEntityArrays&) const = default;
};

struct TEntJwwBlockDef : TEntityArrays {
  TEntJwwCommon common;
  std::uint32_t number = 0;  // the key by which inserts refer to the definition
  std::uint32_t defFlag = 0;
  std::uint32_t stamp = 0;
  JwwString name;
  std::vector<TEntJwwRef> entities;  // the definition's own drawing order

  // A definition without entities is never found by number and never written.
  bool IsEmpty() const { return entities.empty(); }
  std::size_t EntityCount() const { return entities.size(); }
  // Empties the definition: name, drawing order and arrays; number and flags stay.
  void Empty();
  bool operator==(const TEntJwwBlockDef&) const = default;
};

// The header's values and the settings tables that travel with it. The tables are empty until a
// header is read, then of their full sizes.
struct THeaderTables {
  TEntJwwHeader header;
  std::vector<TEntJwwLayerGroup> layerGroups;     // 16
  std::vector<TEntJwwLayer> layers;               // 256: layer l of group g is entry g * 16 + l
  std::vector<TPenRow> penTable;                  // 10
  std::vector<TWordRow4> wordTable8;              // 8
  std::vector<TWordRow5> wordTable5;              // 5
  std::vector<TWordRow4> wordTable4;              // 4
  std::vector<TEntJwwColorExNo> sxfColors;        // 257
  std::vector<TEntJwwLineTypeExNo> sxfLineTypes;  // 33
  std::vector<TRealRow> realTable10;              // 10
  // Whether the header holds row 14 (real12, real13) at a version from 231 to 299: drawings of
  // those versions are found both with it and without, and each is written back as it was read.
  // From version 300 the row is always there, before 231 never; a drawing made in memory follows
  // those thresholds and leaves it out.
  bool row14Before300 = false;
};

// Sizes every table to its full length with zero elements and empty strings; tables that have
// their full length already are left as they are when `keep` is set.
void SizeHeaderTables(THeaderTables& t, bool keep = false);

// What a reading keeps of the drawing's own entities. Every record is read and checked either way,
// so that both readings fail alike on a damaged drawing.
enum class RecordsKept {
  kAll,
  // The drawing order and the block inserts, besides the header, the block definitions and the
  // bound images: enough to count the entities and to plan the expansion, in a small part of the
  // memory. The order's other entries name no record (their index is kRecordNotKept), so that such
  // a drawing cannot be written as if it were whole.
  kInsertsOnly,
  // As kInsertsOnly, and the attribute block of every entity of the drawing order, in `commons`
  // (that of an insert as well): what the output's check looks at, in a fifth of the memory.
  kCommonsAndInserts,
};
constexpr std::int32_t kRecordNotKept = -1;

// The room a reading takes for the drawing's own records: for those it reads, or for as many
// again besides, untouched until they come (a conversion then places its figures' entities there
// without moving the drawing's records; on a system that gives memory as it is first written,
// room never filled costs none). Room that cannot be had is not taken.
enum class RecordRoom {
  kAsRead,
  kAsMuchAgain,
};

class TJwwData : public TEntityArrays, public THeaderTables {
 public:
  TJwwData();

  std::vector<TEntJwwRef> entityIndex;  // the drawing order; removed entries are kind 0
  // Only of a reading that keeps RecordsKept::kCommonsAndInserts: the attribute block of each
  // entity of entityIndex, by its position there. Empty otherwise; nothing writes it.
  std::vector<TEntJwwCommon> commons;
  std::vector<TEntJwwBlockDef> blockDefs;

  std::vector<TBindImageType> boundImages;

  std::size_t EntityCount() const { return entityIndex.size(); }

  // Returns every member to its initial state; the entity arrays keep their room, for a drawing
  // read into the same model next (a job of a conversion run reads one after another).
  void Reset();
  // Releases the block definitions and everything else, then resets.
  void Clear();

  // Reading and writing (jww_file.cpp); paths are UTF-8. They never throw. A failed load keeps
  // what was read before the failure; a failed save leaves the target as it was.
  DrawingResult LoadFromFile(const std::string& path, RecordsKept kept = RecordsKept::kAll);
  DrawingResult SaveToFile(const std::string& path, std::int32_t version) const;
};


}  // namespace quorrin
