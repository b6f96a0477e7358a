#include "jww/object_stream.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "jww/block_usage.h"
#include "jww/common_rules.h"
#include "jww/entity_kinds.h"
#include "jww/entity_records.h"
#include "jww/image_section.h"
#include "platform/memory_hints.h"

namespace quorrin {

namespace {

// The class of the block definitions; the entities' classes are in kEntityKindNames.
constexpr std::string_view kBlockDefinitionClass = "CDataList";

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kLongClassTag = 0x7FFF;
constexpr std::uint16_t kClassTagBase = 0x8000;
constexpr std::uint32_t kLongClassFlag = 0x80000000;
constexpr std::int64_t kUnset = -1;

// A class name read from the file, for a message: printable ASCII as it is, any other byte (and
// the backslash) as \xNN, so that a damaged name shows what it holds and the message stays text.
std::string ShownClassName(std::string_view raw) {
  static const char* const kHex = "0123456789abcdef";
  std::string shown;
  for (char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += ch;
    } else {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  return shown;
}

// The smallest object an entity list can hold: a class reference and a plain point.
std::size_t MinEntityObjectBytes(std::int32_t version) { return 2 + (version >= kPenWidthVersion ? 35 : 33); }
// The smallest block definition: a class reference, its record, an empty name and a count.
std::size_t MinBlockDefBytes(std::int32_t version) { return 2 + (version >= kPenWidthVersion ? 27 : 25) + 1 + 2; }

// Strings checked and stepped over, not made, while it lives.
class SkippingStrings {
 public:
  explicit SkippingStrings(InArchive& in) : in_(in) { in_.skipStrings = true; }
  ~SkippingStrings() { in_.skipStrings = false; }
  SkippingStrings(const SkippingStrings&) = delete;
  SkippingStrings& operator=(const SkippingStrings&) = delete;

 private:
  InArchive& in_;
};

class StreamReader {
 public:
  StreamReader(InArchive& in, TJwwData& d, RecordsKept kept, RecordRoom room) : in_(in), d_(d), kept_(kept), room_(room) {
    kindClass_.fill(kUnset);
  }

  void Read() {
    try {
      where_ = "the entity list";
      ReadEntityList(d_.entityIndex, d_, kept_);
      ReadBlockDefinitions();
      if (in_.version >= kBoundImageVersion) {
        where_ = "the bound images";
        ReadImageSection(in_, d_.boundImages);
      }
    } catch (const DrawingError& e) {
      if (e.failure() != DrawingFailure::kDamaged) throw;
      throw DrawingError(e.failure(), e.offset(), std::string(e.what()) + " in " + Where());
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) { in_.Fail(what); }

  // Where the reader stands, for the error that explains a failure.
  std::string Where() const {
    if (entity_ == 0) return where_;
    return (kind_ ? std::string(KindName(kind_)) : std::string("entity")) + " " + std::to_string(entity_) + " of " + where_;
  }

  // Reads a tag; returns the entity kind it names (1..7) or fails.
  std::uint32_t ReadEntityTag() {
    std::uint16_t tag;
    in_.u16(tag);
    std::int64_t classIndex;
    if (tag == kNewClassTag) {
      const std::string name = ReadClassName();
      classIndex = runningIndex_++;
      for (std::uint32_t k = kLine; k <= kBlockInsert; ++k) {
        if (name == kEntityKindNames[k].className) {
          kindClass_[k] = classIndex;
          return k;
        }
      }
      Fail("unknown class \"" + ShownClassName(name.substr(0, 64)) + "\"");
    }
    classIndex = ReadClassReference(tag);
    for (std::uint32_t k = kLine; k <= kBlockInsert; ++k)
      if (kindClass_[k] == classIndex) return k;
    Fail("a tag that names no entity class (class index " + std::to_string(classIndex) + ")");
  }

  // A tag of the block definition list: any new class is the definition class.
  void ReadDefinitionTag() {
    std::uint16_t tag;
    in_.u16(tag);
    if (tag == kNewClassTag) {
      ReadClassName();
      runningIndex_++;
    } else {
      ReadClassReference(tag);
    }
  }

  std::string ReadClassName() {
    std::uint16_t schema, length;
    in_.u16(schema);
    in_.u16(length);
    const std::uint8_t* p = in_.Take(length, "class name");
    return std::string(reinterpret_cast<const char*>(p), length);
  }

  std::int64_t ReadClassReference(std::uint16_t tag) {
    if (tag == kLongClassTag) {
      std::uint32_t index;
      in_.u32(index);
      return index & ~kLongClassFlag;
    }
    return static_cast<std::int64_t>(tag) - kClassTagBase;
  }


  // Per kind, how many records the next `count` objects hold. Reads them into scratch records
  // and leaves the reader where it was, so that the arrays can be sized once.
  std::array<std::size_t, 8> CountKinds(std::uint32_t count) {
    const std::size_t start = in_.pos();
    const std::int64_t runningIndex = runningIndex_;
    const std::array<std::int64_t, 8> kindClass = kindClass_;
    std::array<std::size_t, 8> n{};
    try {
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t kind = ReadEntityTag();
        ReadAndDrop(kind);
        ++n[kind];
        runningIndex_++;
      }
    } catch (const DrawingError& e) {
      if (e.failure() != DrawingFailure::kDamaged) throw;
      // A damaged list: the reading proper meets the damage again and keeps what came before it.
      n.fill(0);
    }
    in_.Rewind(start);
    runningIndex_ = runningIndex;
    kindClass_ = kindClass;
    return n;
  }

  // Reads a record of the kind, checked as any other, into a scratch record that is read over
  // and over; its strings are not made. Returns its attribute block.
  const TEntJwwCommon& ReadAndDrop(std::uint32_t kind) {
    const SkippingStrings skipping(in_);
    const TEntJwwCommon* common = nullptr;
    WithRecordType(kind, [&]<class R>(std::type_identity<R>) {
      auto& records = RecordsOf<R>(scratch_);
      if (records.empty()) records.emplace_back();
      SerializeRecord(in_, records.front());
      common = &records.front().common;
    });
    return *common;
  }

  void ReadEntityList(std::vector<TEntJwwRef>& order, TEntityArrays& arrays, RecordsKept kept = RecordsKept::kAll) {
    const std::uint32_t count = in_.Count();
    in_.RequireItems(count, MinEntityObjectBytes(in_.version), "an entity count");
    if (arrays.RecordCount() + count > kMaxRecordsOfAKind)
      throw DrawingError(DrawingFailure::kNoMemory, in_.pos(), "cannot be read: a list of " + std::to_string(count) + " entities is more than this program can hold");
    // A long list is counted first so that each array is sized once; growing a short one costs
    // less than reading it twice. A list that keeps only its inserts grows them.
    constexpr std::uint32_t kCountFirstAbove = 16384;
    const bool countFirst = count > kCountFirstAbove && kept == RecordsKept::kAll;
    const std::array<std::size_t, 8> n = countFirst ? CountKinds(count) : std::array<std::size_t, 8>{};
    // Only the drawing's own list takes room to grow.
    if (room_ == RecordRoom::kAsMuchAgain && &arrays == &d_) {
      try {
        arrays.ReserveMore(n, n);
      } catch (const std::exception&) {  // too much to take, or more than a vector holds
        arrays.ReserveMore(n);
      }
    } else {
      arrays.ReserveMore(n);
    }
    ReserveForFilling(order, count);
    order.assign(count, TEntJwwRef{});
    // Only the drawing's own list is read with fewer records kept.
    std::vector<TEntJwwCommon>* commons = kept == RecordsKept::kCommonsAndInserts ? &d_.commons : nullptr;
    if (commons) ReserveForFilling(*commons, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      entity_ = i + 1;
      kind_ = 0;
      const std::uint32_t kind = ReadEntityTag();
      kind_ = kind;
      if (kept != RecordsKept::kAll && kind != kBlockInsert) {
        const TEntJwwCommon& common = ReadAndDrop(kind);
        if (commons) commons->push_back(common);
        order[i] = {kind, kRecordNotKept};
        runningIndex_++;
        continue;
      }
      WithRecordType(kind, [&]<class R>(std::type_identity<R>) {
        // Read in its place; a record that cannot be read whole is taken out again.
        auto& records = RecordsOf<R>(arrays);
        R& r = records.emplace_back();
        try {
          SerializeRecord(in_, r);
        } catch (...) {
          records.pop_back();
          throw;
        }
        order[i] = {kind, static_cast<std::int32_t>(records.size() - 1)};
        if (commons) commons->push_back(r.common);
      });
      runningIndex_++;
    }
    entity_ = 0;
    arrays.TrimSpareRoom();
  }

  void ReadBlockDefinitions() {
    where_ = "the block definition list";
    const std::uint32_t count = in_.Count();
    in_.RequireItems(count, MinBlockDefBytes(in_.version), "a block definition count");
    d_.blockDefs.assign(count, TEntJwwBlockDef{});
    for (std::uint32_t p = 1; p <= count; ++p) {
      TEntJwwBlockDef& def = d_.blockDefs[p - 1];
      where_ = "block definition " + std::to_string(p);
      ReadDefinitionTag();
      SerializeBlockDefinition(in_, def, p);
      runningIndex_++;
      ReadEntityList(def.entities, def);
    }
  }

  InArchive& in_;
  TJwwData& d_;
  const RecordsKept kept_;
  const RecordRoom room_;
  TEntityArrays scratch_;  // one record of each kind, for the records read and not kept
  std::int64_t runningIndex_ = 1;
  std::array<std::int64_t, 8> kindClass_;
  std::string where_;  // the list or section being read
  std::uint32_t entity_ = 0;  // 1-based number of the entity being read, 0 between entities
  std::uint32_t kind_ = 0;
};

class StreamWriter {
 public:
  StreamWriter(OutArchive& out, const TJwwData& d) : out_(out), d_(d), numbers_(d) { classIndex_.fill(kUnset); }

  void Write() {
    WriteEntityList(d_.entityIndex, d_);
    WriteBlockDefinitions();
    if (out_.version >= kBoundImageVersion) WriteImageSection(out_, d_);
  }

 private:
  // classId: EntityKind 1..7, or 0 for the block definition class.
  void WriteTag(std::size_t classId) {
    const std::int64_t index = classIndex_[classId];
    if (index == kUnset) {
      const std::string_view name = classId == 0 ? kBlockDefinitionClass : kEntityKindNames[classId].className;
      out_.u16(kNewClassTag);
      out_.u16(static_cast<std::uint16_t>(out_.version & 0xFFFF));
      out_.u16(static_cast<std::uint16_t>(name.size()));
      out_.Bytes(name.data(), name.size());
      classIndex_[classId] = runningIndex_++;
    } else if (index < kLongClassTag) {
      out_.u16(static_cast<std::uint16_t>(kClassTagBase + index));
    } else {
      out_.u16(kLongClassTag);
      out_.u32(kLongClassFlag | static_cast<std::uint32_t>(index));
    }
  }

  static std::uint32_t LiveEntries(const std::vector<TEntJwwRef>& order) {
    std::uint32_t n = 0;
    for (const TEntJwwRef& e : order) n += IsEntityKind(e.kind);
    return n;
  }

  void WriteEntityList(const std::vector<TEntJwwRef>& order, const TEntityArrays& a) {
    out_.Count(LiveEntries(order));
    for (const TEntJwwRef& e : order) {
      if (!IsEntityKind(e.kind)) continue;
      WriteTag(e.kind);
      const RecordLookup found = VisitRecord(a, e, [&]<class R>(const R& r) {
        if constexpr (std::is_same_v<R, TEntJwwBlock>) {
          // An insert refers to its block by the number the definition is written under.
          TEntJwwBlock written = r;
          written.blockNumber = numbers_.MapBlockNumber(r.blockNumber);
          SerializeRecord(out_, std::as_const(written));
        } else {
          SerializeRecord(out_, r);
        }
      });
      if (found == RecordLookup::kMissing)
        throw DrawingError(DrawingFailure::kDamaged, 0, std::string("a drawing-order entry names a ") + KindName(e.kind) + " that is not there");
      runningIndex_++;
    }
  }

  void WriteBlockDefinitions() {
    out_.Count(static_cast<std::uint32_t>(numbers_.WrittenCount()));
    for (std::size_t i = 0; i < d_.blockDefs.size(); ++i) {
      const TEntJwwBlockDef& def = d_.blockDefs[i];
      if (def.IsEmpty()) continue;
      WriteTag(0);
      TEntJwwBlockDef record;  // the definition's own record, under its written number
      record.common = def.common;
      record.number = numbers_.DefinitionNumber(i);
      record.defFlag = def.defFlag;
      record.stamp = def.stamp;
      record.name = def.name;
      SerializeBlockDefinition(out_, std::as_const(record), static_cast<std::uint32_t>(i + 1));
      runningIndex_++;
      WriteEntityList(def.entities, def);
    }
  }

  OutArchive& out_;
  const TJwwData& d_;
  BlockWriteNumbers numbers_;
  std::int64_t runningIndex_ = 1;
  std::array<std::int64_t, 8> classIndex_;
};

}  // namespace

void ReadEntityStream(InArchive& in, TJwwData& d, RecordsKept kept, RecordRoom room) { StreamReader(in, d, kept, room).Read(); }

void WriteEntityStream(OutArchive& out, const TJwwData& d) { StreamWriter(out, d).Write(); }

}  // namespace quorrin
