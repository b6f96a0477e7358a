// The seven entity records and the block definition's own record, each described once for
// reading and writing.
//
// R is the record type, const when writing. Offsets in the file follow the field order;
// before version 351 the attribute block is two bytes shorter (InArchive/OutArchive::Common).
// The writer hands these a copy where it writes other values than the model holds (the block
// numbers of the written definitions).
#pragma once

#include <type_traits>

#include "jww/archive.h"
#include "jww/common_rules.h"
#include "jww/entity_kinds.h"
#include "jww/model.h"

namespace quorrin {

template <class Io, class R>
void SerializeLine(Io& io, R& r) {
  io.Common(r.common, kLine);
  io.f64(r.startX);
  io.f64(r.startY);
  io.f64(r.endX);
  io.f64(r.endY);
}

template <class Io, class R>
void SerializeArc(Io& io, R& r) {
  io.Common(r.common, kArc);
  io.f64(r.centerX);
  io.f64(r.centerY);
  io.f64(r.radius);
  io.f64(r.startAngle);
  io.f64(r.arcAngle);
  io.f64(r.tiltAngle);
  io.f64(r.flatness);
  io.u32(r.isFullCircle);
}

template <class Io, class R>
void SerializePoint(Io& io, R& r) {
  io.Common(r.common, kPoint);
  io.f64(r.x);
  io.f64(r.y);
  io.u32(r.pointFlag);
  if (r.common.penStyle == kMarkerPointStyle) {
    io.u32(r.code);
    io.f64(r.angle);
    io.f64(r.scale);
  } else if constexpr (Io::kReading) {
    r.code = 0;
    r.angle = 0;
    r.scale = 1.0;
  }
}

// The 83-byte fixed part of a text.
template <class Io, class R>
void SerializeTextFixed(Io& io, R& r) {
  io.Common(r.common, kText);
  io.f64(r.startX);
  io.f64(r.startY);
  io.f64(r.endX);
  io.f64(r.endY);
  io.u32(r.textKind);
  io.f64(r.sizeX);
  io.f64(r.sizeY);
  io.f64(r.spacing);
  io.f64(r.angle);
}

template <class Io, class R>
void SerializeText(Io& io, R& r) {
  SerializeTextFixed(io, r);
  io.Str(r.fontName, StrRule::kEntityText);
  io.Str(r.text, StrRule::kEntityText);
}

template <class Io, class R>
void SerializeDimension(Io& io, R& r) {
  io.Common(r.common, kDimension);
  SerializeLine(io, r.line);
  SerializeText(io, r.label);
  if (io.version >= kSxfVersion) {
    io.u16(r.sxfMode);
    SerializeLine(io, r.subLine1);
    SerializeLine(io, r.subLine2);
    SerializePoint(io, r.subPoint1);
    SerializePoint(io, r.subPoint2);
    SerializePoint(io, r.subPoint3);
    SerializePoint(io, r.subPoint4);
  } else if constexpr (Io::kReading) {
    // Older files have no extra parts: they take the dimension's attributes and zero values.
    r.sxfMode = 0;
    for (TEntJwwSen* s : {&r.subLine1, &r.subLine2}) *s = TEntJwwSen{r.common};
    for (TEntJwwTen* p : {&r.subPoint1, &r.subPoint2, &r.subPoint3, &r.subPoint4}) {
      *p = TEntJwwTen{r.common};
      p->common.penStyle = 0;
      p->scale = 0;
    }
  }
}

template <class Io, class R>
void SerializeSolid(Io& io, R& r) {
  io.Common(r.common, kSolid);
  io.f64(r.point1X);
  io.f64(r.point1Y);
  io.f64(r.point2X);
  io.f64(r.point2Y);
  io.f64(r.point3X);
  io.f64(r.point3Y);
  io.f64(r.point4X);
  io.f64(r.point4Y);
  if (r.common.penColor == kSolidOwnColor) {
    io.u32(r.solidColor);
  } else if constexpr (Io::kReading) {
    r.solidColor = 0;
  }
}

template <class Io, class R>
void SerializeBlockInsert(Io& io, R& r) {
  io.Common(r.common, kBlockInsert);
  io.f64(r.refX);
  io.f64(r.refY);
  io.f64(r.scaleX);
  io.f64(r.scaleY);
  io.f64(r.rotation);
  io.u32(r.blockNumber);
}

// Any of the seven records, by its type.
template <class Io, class R>
void SerializeRecord(Io& io, R& r) {
  using T = std::remove_const_t<R>;
  if constexpr (std::is_same_v<T, TEntJwwSen>) SerializeLine(io, r);
  else if constexpr (std::is_same_v<T, TEntJwwEnko>) SerializeArc(io, r);
  else if constexpr (std::is_same_v<T, TEntJwwTen>) SerializePoint(io, r);
  else if constexpr (std::is_same_v<T, TEntJwwMoji>) SerializeText(io, r);
  else if constexpr (std::is_same_v<T, TEntJwwSunpou>) SerializeDimension(io, r);
  else if constexpr (std::is_same_v<T, TEntJwwSolid>) SerializeSolid(io, r);
  else {
    static_assert(std::is_same_v<T, TEntJwwBlock>);
    SerializeBlockInsert(io, r);
  }
}

// A stamp with this bit set is followed by 8 bytes that the format keeps for itself; the reader
// steps over them and numbers the definition's stamp by its place in the list instead.
constexpr std::uint32_t kStampHasExtra = 0x80000000;
constexpr std::size_t kStampExtraBytes = 8;

// The record of a block definition, up to its own entity list. `position` is the definition's
// 1-based place in the list.
template <class Io, class D>
void SerializeBlockDefinition(Io& io, D& def, std::uint32_t position) {
  io.Common(def.common, kBlockDefinitionKind);
  io.u32(def.number);
  io.u32(def.defFlag);
  io.u32(def.stamp);
  if constexpr (Io::kReading) {
    if (def.stamp & kStampHasExtra) {
      io.Take(kStampExtraBytes, "block stamp");
      def.stamp = position;
    }
  }
  io.Str(def.name, StrRule::kEntityName);
}

}  // namespace quorrin
