#include "app/verify_output.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "app/side_thread.h"
#include "jww/block_usage.h"
#include "jww/entity_kinds.h"
#include "jww/image_section.h"
#include "jww/jww_file.h"
#include "jww/string_forms.h"
#include "platform/memory_hints.h"
#include "util/fingerprint.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

// Bit of an insert's pen style that keeps the placed entities on their own layers.
constexpr std::uint8_t kKeepOwnLayers = 0x40;
// The writer puts layer 0 for a layer or layer group beyond the sixteen.
constexpr std::uint16_t kMaxLayer = 15;

// Serves layers and layer groups alike: 15 stays 15, 16 becomes 0. It is applied to the expected
// value, because the value read back has already been through the writer.
std::uint16_t AsWritten(std::uint16_t layer) { return layer > kMaxLayer ? 0 : layer; }

// The attribute block that says where an entity lies (a dimension's own).
const TEntJwwCommon* CommonOf(const TEntityArrays& a, const TEntJwwRef& e) {
  // Stays null when the reference names no record, which callers must test for. Otherwise it
  // points into the records of a, so it holds only while those arrays are unchanged.
  const TEntJwwCommon* common = nullptr;
  VisitRecord(a, e, [&](const auto& r) { common = &r.common; });
  return common;
}

bool IsLive(const TEntJwwRef& e) { return IsEntityKind(e.kind); }

// The image references of the texts among `order`.
void GatherImageReferences(const std::vector<TEntJwwRef>& order, const TEntityArrays& a, std::vector<std::string>& out) {
  for (const TEntJwwRef& e : order) {
    if (e.kind != kText) continue;
    const TEntJwwMoji* text = RecordAt<TEntJwwMoji>(a, e.index);
    if (!text) continue;
    if (std::string ref = ImageReference(text->text.bytes); !ref.empty()) out.push_back(std::move(ref));
  }
}

// Runs `side` in a thread of its own (SideThread) while `main` runs in this one; one after the
// other where no thread is worth it or can be had. Ends when both have; throws what either threw.
template <class Side, class Main>
void SideBySide(std::size_t bytes, Side&& side, Main&& main) {
  SideThread thread;
  if (!thread.Start(bytes, [&] { side(); })) {
    side();
    main();
    return;
  }
  main();
  thread.Wait();
  if (thread.failure()) std::rethrow_exception(thread.failure());
}

// One entity of the output as the source and the report say it must be.
struct Expected {
  std::uint32_t kind = kRemoved;
  std::uint32_t sourcePosition = 0;  // kept: its position in the source's drawing order
  std::uint32_t figure = 0;          // placed: which figure (position in the report)
  std::uint32_t blockNumber = 0;     // placed block inserts: the definition shown, as numbered in the source
  std::uint16_t group = 0;           // placed: the figure's layer group
  std::uint16_t layer = 0;           // placed: the layer it must be on
  bool placed = false;
};

class Checker {
 public:
  Checker(const TJwwData& written, const SourceSnapshot& before, const ExpansionReport& report, const TJwwData& back,
          ExpectedOrder& expected)
      : written_(written), before_(before), report_(report), back_(back), x_(expected) {}

  // The check in three steps: the expected order (no output needed); the kept records against the
  // source's, in the written drawing (not in the output read back, so that the two may go on side by
  // side); and the rest against the output read back.
  bool ReplayExpansion();
  void CompareKeptRecords();
  bool CompareWithOutput() { return CompareEntities() && CompareDefinitions() && CompareImages(); }
  std::string problem;

 private:
  using Placement = ExpectedOrder::Placement;

  // Returns false so that a check can record its message and leave in one statement.
  bool Fail(std::string what) {
    problem = std::move(what);
    return false;
  }

  static std::string Name(const FigureReport& f) { return "part figure of definition " + std::to_string(f.definition + 1); }

  // Null when the report has no entry for the definition. Simulate takes that as a failure for a
  // part figure, while CompareDefinitions takes it as a definition that was not emptied.
  const FigureReport* ReportFor(std::size_t definition) const {
    for (const FigureReport& f : report_.figures)
      if (f.definition == definition) return &f;
    return nullptr;
  }

  static std::string Where(std::size_t b) { return " (entity " + std::to_string(b + 1) + " of the output)"; }

  // A block insert that a figure may dissolve: one of the source's, or one that a placement put.
  struct Insert {
    static constexpr std::uint32_t kSource = 0xFFFFFFFF;
    std::uint32_t placement = kSource;
    std::uint32_t position = 0;  // in the source's drawing order, or among the placement's entries
    std::uint32_t blockNumber = 0;
    std::uint16_t layer = 0;
    std::uint8_t penStyle = 0;
    bool dissolved = false;
  };

  // The output's entities in their order, against the expected order: the kept ones, then the
  // placed ones.
  bool CompareEntities() {
    w_ = 0;
    b_ = 0;
    numbers_.reset();
    for (std::size_t p = 0; p < before_.order.size(); ++p) {
      if (!x_.kept[p]) continue;
      Expected x;
      x.kind = before_.order[p].kind;
      x.sourcePosition = static_cast<std::uint32_t>(p);
      if (!CompareOne(x)) return false;
    }
    auto gone = x_.dissolvedPlaced.begin();
    for (std::size_t j = 0; j < x_.placements.size(); ++j) {
      const Placement& placement = x_.placements[j];
      const std::vector<SourceSnapshot::Entry>& entries = before_.definitions[placement.definition].entries;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (gone != x_.dissolvedPlaced.end() && *gone == (std::uint64_t{j} << 32 | i)) {
          ++gone;
          continue;
        }
        const SourceSnapshot::Entry& e = entries[i];
        Expected x;
        x.kind = e.kind;
        x.placed = true;
        x.figure = placement.figure;
        x.group = placement.group;
        x.layer = placement.keepOwnLayers ? e.layer : placement.insertLayer;
        x.blockNumber = e.blockNumber;
        if (!CompareOne(x)) return false;
      }
    }
    if (b_ != back_.entityIndex.size())
      return Fail("the output holds " + std::to_string(back_.entityIndex.size()) + " entities, more than the " + std::to_string(b_) +
                  " the source accounts for");
    return true;
  }

  // The next entity of the output (b_ in the order read back, the next live one from w_ in the
  // written one) against what is expected there.
  bool CompareOne(const Expected& x) {
    while (w_ < written_.entityIndex.size() && !IsLive(written_.entityIndex[w_])) ++w_;
    if (b_ >= back_.entityIndex.size() || w_ >= written_.entityIndex.size())
      return Fail("the output holds " + std::to_string(back_.entityIndex.size()) + " entities, fewer than the source accounts for");
    const std::size_t b = b_;
    const TEntJwwRef& got = back_.entityIndex[b];
    const auto where = [b] { return Where(b); };
    if (got.kind != x.kind) return Fail(std::string("a ") + KindName(got.kind) + " stands where a " + KindName(x.kind) + " belongs" + where());
    if (!x.placed) {
      // Compared by CompareKeptRecords already; told here, in the output's order.
      if (b == keptChanged_) return Fail(keptProblem_);
    } else {
      const TEntJwwCommon* c = b < back_.commons.size() ? &back_.commons[b] : nullptr;
      if (!c) return Fail("an entity of the output is missing" + where());
      if (c->layerGroup != AsWritten(x.group))
        return Fail(std::string("a ") + KindName(x.kind) + " of the " + Name(report_.figures[x.figure]) + " is on layer group " +
                    std::to_string(c->layerGroup) + ", not on its group " + std::to_string(x.group) + where());
      if (c->layer != AsWritten(x.layer))
        return Fail(std::string("a ") + KindName(x.kind) + " of the " + Name(report_.figures[x.figure]) + " is on layer " +
                    std::to_string(c->layer) + ", not on layer " + std::to_string(x.layer) + where());
      if (x.kind == kBlockInsert && !numbers_) numbers_.emplace(written_);
      if (x.kind == kBlockInsert && back_.blockInserts.at(static_cast<std::size_t>(got.index)).blockNumber != numbers_->MapBlockNumber(x.blockNumber))
        return Fail("a block insert placed by the " + Name(report_.figures[x.figure]) + " shows another block" + where());
    }
    ++w_;
    ++b_;
    return true;
  }

  static bool Emptied(const FigureReport* f) { return f && (f->fate == FigureFate::kEmptied || f->fate == FigureFate::kEmptiedShadowed); }

  bool CompareDefinitions() {
    std::size_t b = 0;
    for (std::size_t k = 0; k < before_.definitions.size(); ++k) {
      const SourceSnapshot::Definition& def = before_.definitions[k];
      if (def.empty || Emptied(ReportFor(k))) {
        if (k < written_.blockDefs.size() && !written_.blockDefs[k].IsEmpty())
          return Fail("block definition " + std::to_string(k + 1) + " was reported emptied but is still written");
        continue;
      }
      if (b >= back_.blockDefs.size()) return Fail("block definition " + std::to_string(k + 1) + " of the source is not in the output");
      const TEntJwwBlockDef& got = back_.blockDefs[b];
      bool same = got.entities.size() == def.entries.size();
      for (std::size_t i = 0; same && i < def.entries.size(); ++i) same = got.entities[i].kind == def.entries[i].kind;
      if (!same || k >= written_.blockDefs.size() || written_.blockDefs[k].name != def.name)
        return Fail("block definition " + std::to_string(k + 1) + " of the source is not written as it was");
      ++b;
    }
    if (b != back_.blockDefs.size())
      return Fail("the output holds " + std::to_string(back_.blockDefs.size()) + " block definitions, the source accounts for " + std::to_string(b));
    return true;
  }

  // The images the output must hold, worked out from the source's list going the other way from
  // the writer: from each image to the references that would name it. An image is named by a
  // reference equal to its name or, for a name that ends in ".gz", to its name without that
  // (letters compared upper-cased); of the images whose names are equal so, only the first. Its
  // bytes are those of the last image of its very name that has bytes of its own. The references
  // are those of the texts the output holds: the source's top-level texts, and those of every
  // definition that is still written or whose entities were placed.
  struct WantedImage {
    std::size_t source = 0;  // its position in the source's list
    const SourceSnapshot::Image* bytes = nullptr;
  };
  std::vector<WantedImage> WantedImages() const {
    std::unordered_set<std::string_view> refs(before_.imageReferences.begin(), before_.imageReferences.end());
    for (std::size_t k = 0; k < before_.definitions.size(); ++k) {
      const SourceSnapshot::Definition& def = before_.definitions[k];
      const FigureReport* f = ReportFor(k);
      const bool written = !def.empty && !Emptied(f);
      const bool placed = f && f->insertsDissolved > 0;
      if (written || placed) refs.insert(def.imageReferences.begin(), def.imageReferences.end());
    }
    std::unordered_map<std::string_view, const SourceSnapshot::Image*> bytesByName;
    for (const SourceSnapshot::Image& image : before_.images)
      if (image.hasBytes) bytesByName[image.name] = &image;
    std::unordered_set<std::string> namesTaken;
    std::vector<WantedImage> wanted;
    for (std::size_t i = 0; i < before_.images.size(); ++i) {
      std::string upper = SjisUpperLatin(before_.images[i].name);
      std::string_view stem = upper;
      if (stem.ends_with(".GZ")) stem.remove_suffix(3);
      const bool named = refs.contains(upper) || (stem.size() < upper.size() && refs.contains(stem));
      if (!namesTaken.insert(std::move(upper)).second || !named) continue;
      const auto b = bytesByName.find(before_.images[i].name);
      if (b != bytesByName.end()) wanted.push_back({i, b->second});
    }
    return wanted;
  }

  bool CompareImages() {
    const std::vector<TBindImageType>& got = back_.boundImages;
    if (before_.images.empty() && got.empty()) return true;
    const std::vector<WantedImage> wanted = WantedImages();
    const auto image = [&](std::size_t i) { return "the bound image " + std::to_string(i + 1) + " of the source (\"" + DisplayText(before_.images[i].name) + "\")"; };
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      const WantedImage& w = wanted[k];
      if (k >= got.size() || got[k].name.bytes != before_.images[w.source].name)
        return Fail(image(w.source) + " is not in the output, though a text refers to it");
      const std::string_view bytes = got[k].data;
      if (got[k].size != w.bytes->size || bytes.size() != w.bytes->size || Fingerprint(bytes) != w.bytes->fingerprint)
        return Fail(image(w.source) + " is not written as it was (" + std::to_string(got[k].size) + " bytes, " +
                    std::to_string(w.bytes->size) + " in the source)");
    }
    if (got.size() != wanted.size())
      return Fail("the output holds " + std::to_string(got.size()) + " bound images, the source's texts refer to " + std::to_string(wanted.size()) +
                  " (the first too many: \"" + DisplayText(got[wanted.size()].name) + "\")");
    return true;
  }

  const TJwwData& written_;
  const SourceSnapshot& before_;
  const ExpansionReport& report_;
  const TJwwData& back_;
  ExpectedOrder& x_;
  // Where CompareEntities stands: in the written drawing's order, and in the order read back.
  std::size_t w_ = 0;
  std::size_t b_ = 0;
  std::optional<BlockWriteNumbers> numbers_;  // only placed inserts need it
  // The first kept record that CompareKeptRecords found changed: its position in the output, and
  // what is wrong.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t keptChanged_ = kNone;
  std::string keptProblem_;
};

// Replays the expansion over the source's drawing order, entity kinds only.
bool Checker::ReplayExpansion() {
  x_.kept.assign(before_.order.size(), false);
  x_.placements.clear();
  x_.dissolvedPlaced.clear();
  x_.placedEntities = 0;
  // The inserts in the order the expansion meets them: the source's, then those placed, as
  // they are placed.
  std::vector<Insert> inserts;
  inserts.reserve(before_.blockInserts.size());
  for (std::size_t p = 0; p < before_.order.size(); ++p) {
    const TEntJwwRef& e = before_.order[p];
    x_.kept[p] = IsLive(e);
    if (e.kind != kBlockInsert) continue;
    const auto i = static_cast<std::size_t>(e.index);
    const TEntJwwBlock* insert = e.index >= 0 && i < before_.blockInserts.size() ? &before_.blockInserts[i] : nullptr;
    if (!insert) return Fail("the source's drawing order names a block insert that is not there");
    inserts.push_back({Insert::kSource, static_cast<std::uint32_t>(p), insert->blockNumber, insert->common.layer, insert->common.penStyle});
  }
  std::unordered_map<std::uint32_t, std::size_t> shown;
  for (std::size_t i = 0; i < before_.definitions.size(); ++i)
    if (!before_.definitions[i].empty) shown.emplace(before_.definitions[i].number, i);
  const bool anyInsert = !before_.blockInserts.empty();

  for (std::size_t k = 0; k < before_.figures.size(); ++k) {
    const PartFigure& pf = before_.figures[k];
    const FigureReport* f = ReportFor(pf.definition);
    if (!f) return Fail("the expansion gave no account of the part figure of definition " + std::to_string(pf.definition + 1));
    const SourceSnapshot::Definition& def = before_.definitions[pf.definition];
    const auto s = shown.find(def.number);
    const bool shadowed = s == shown.end() || s->second != pf.definition;
    const bool dissolvable = pf.figureGroup > 0 && anyInsert && !shadowed;
    // The fate of a figure that is not dissolved follows from the source alone.
    std::optional<FigureFate> undissolved;
    if (pf.figureGroup == 0) undissolved = FigureFate::kNotDissolvedLimit;
    else if (!anyInsert) undissolved = FigureFate::kKeptNoInsertInDrawing;
    else if (shadowed) undissolved = FigureFate::kEmptiedShadowed;
    const bool fateFits = undissolved ? f->fate == *undissolved
                                      : f->fate == FigureFate::kEmptied || f->fate == FigureFate::kKeptTopLevelInsert ||
                                            f->fate == FigureFate::kKeptInDefinition;
    if (!fateFits) return Fail("the expansion says \"" + DescribeFate(f->fate) + "\" of the " + Name(*f) + ", which is not so");
    if (!dissolvable) {
      if (f->insertsDissolved != 0) return Fail("the expansion counts inserts dissolved of the " + Name(*f) + ", which it could not dissolve");
      continue;
    }
    const auto group = static_cast<std::uint16_t>(pf.figureGroup);
    std::size_t dissolved = 0;
    const std::size_t walkEnd = inserts.size();
    for (std::size_t n = 0; n < walkEnd; ++n) {
      if (inserts[n].dissolved || inserts[n].blockNumber != def.number) continue;
      if (dissolved == f->insertsDissolved) {
        if (f->storageFailed) break;
        return Fail("an insert of the " + Name(*f) + " was left in the drawing");
      }
      inserts[n].dissolved = true;
      const Insert insert = inserts[n];
      if (insert.placement == Insert::kSource) {
        x_.kept[insert.position] = false;
      } else {
        x_.dissolvedPlaced.push_back(std::uint64_t{insert.placement} << 32 | insert.position);
        --x_.placedEntities;
      }
      const auto placement = static_cast<std::uint32_t>(x_.placements.size());
      x_.placements.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(pf.definition), group, insert.layer,
                               (insert.penStyle & kKeepOwnLayers) != 0});
      for (std::size_t i = 0; i < def.entries.size(); ++i) {
        const SourceSnapshot::Entry& e = def.entries[i];
        if (e.kind == kBlockInsert) inserts.push_back({placement, static_cast<std::uint32_t>(i), e.blockNumber, x_.placements.back().keepOwnLayers ? e.layer : insert.layer, e.penStyle});
      }
      x_.placedEntities += def.entries.size();
      ++dissolved;
    }
    if (dissolved != f->insertsDissolved)
      return Fail("the expansion counts " + std::to_string(f->insertsDissolved) + " inserts of the " + Name(*f) +
                  " dissolved, the drawing had " + std::to_string(dissolved));
    if (f->entitiesPlaced != dissolved * def.entries.size())
      return Fail("the " + Name(*f) + " has " + std::to_string(def.entries.size()) + " entities and " +
                  std::to_string(dissolved) + " inserts, but " + std::to_string(f->entitiesPlaced) + " were placed");
  }
  std::sort(x_.dissolvedPlaced.begin(), x_.dissolvedPlaced.end());
  return true;
}

// The kept entries of the source, in order, against the live entries of the written drawing that
// stand for them (the first ones, before the placed entities): of the same kind, and with the
// fingerprint of the record as read. Only the first difference is kept, to be told where the
// output's order meets it; entries the written drawing lacks are CompareEntities' to tell.
void Checker::CompareKeptRecords() {
  keptChanged_ = kNone;
  std::size_t w = 0;  // in the written drawing's order
  std::size_t b = 0;  // in the output's
  for (std::size_t p = 0; p < before_.order.size(); ++p) {
    if (!x_.kept[p]) continue;
    while (w < written_.entityIndex.size() && !IsLive(written_.entityIndex[w])) ++w;
    if (w >= written_.entityIndex.size()) return;
    const TEntJwwRef& source = before_.order[p];
    const TEntJwwRef& kept = written_.entityIndex[w];
    const std::vector<std::uint64_t>& ofKind = before_.fingerprints[source.kind];
    const auto i = static_cast<std::size_t>(source.index);
    if (source.index < 0 || i >= ofKind.size() || kept.kind != source.kind || RecordFingerprint(written_, kept, before_.version) != ofKind[i]) {
      keptChanged_ = b;
      keptProblem_ = std::string("the ") + KindName(source.kind) + " " + std::to_string(p + 1) + " of the source was changed" + Where(b);
      return;
    }
    ++w;
    ++b;
  }
}

}  // namespace

SourceSnapshot TakeSnapshot(const TJwwData& d) {
  SourceSnapshot s;
  s.version = d.header.version;
  // Copied into room asked of the system at once: a drawing's records are its largest part.
  const auto copy = [](auto& to, const auto& from) {
    ReserveForFilling(to, from.size());
    to = from;
  };
  copy(s.order, d.entityIndex);
  s.fingerprints = FingerprintRecords(d, s.version);
  copy(s.blockInserts, d.blockInserts);
  s.definitions.resize(d.blockDefs.size());
  for (std::size_t i = 0; i < d.blockDefs.size(); ++i) {
    const TEntJwwBlockDef& def = d.blockDefs[i];
    SourceSnapshot::Definition& out = s.definitions[i];
    out.number = def.number;
    out.empty = def.IsEmpty();
    out.name = def.name;
    out.entries.reserve(def.entities.size());
    for (const TEntJwwRef& e : def.entities) {
      const TEntJwwCommon* c = CommonOf(def, e);
      if (!c) continue;  // names no record: the expansion skips it as well
      SourceSnapshot::Entry x;
      x.kind = e.kind;
      x.layer = c->layer;
      x.penStyle = c->penStyle;
      if (e.kind == kBlockInsert) x.blockNumber = def.blockInserts[static_cast<std::size_t>(e.index)].blockNumber;
      out.entries.push_back(x);
    }
  }
  if (!d.boundImages.empty()) {  // most drawings bind none: their texts need no look
    s.images.reserve(d.boundImages.size());
    for (const TBindImageType& image : d.boundImages)
      s.images.push_back({image.name.bytes, !image.data.empty(), image.data.size(), Fingerprint(image.data)});
    GatherImageReferences(d.entityIndex, d, s.imageReferences);
    for (std::size_t i = 0; i < d.blockDefs.size(); ++i) GatherImageReferences(d.blockDefs[i].entities, d.blockDefs[i], s.definitions[i].imageReferences);
  }
  s.figures = FindPartFigures(d);
  return s;
}

std::string OutputDiffers(std::uint64_t onDisk, std::uint64_t written, std::uint64_t firstDifference) {
  return "the output on the disk is not what was written (" + std::to_string(onDisk) + " bytes, " + std::to_string(written) +
         " written; they differ from byte " + std::to_string(firstDifference) + ")";
}

VerifyResult VerifyOutputBytes(std::string_view onDisk, std::string_view bytes, const TJwwData& written,
                               const SourceSnapshot& before, const ExpansionReport& report, VerifyScratch& scratch) {
  VerifyResult r;
  // Compared already by a caller that gives the very bytes written as the file's.
  const bool same = onDisk.size() == bytes.size() && (onDisk.data() == bytes.data() || onDisk == bytes);
  if (!same) {
    const auto diff = std::mismatch(onDisk.begin(), onDisk.end(), bytes.begin(), bytes.end());
    r.problem = OutputDiffers(onDisk.size(), bytes.size(), static_cast<std::uint64_t>(diff.first - onDisk.begin()));
    return r;
  }

  TJwwData& back = scratch.readBack;
  Checker check(written, before, report, back, scratch.expected);
  const bool simulated = check.ReplayExpansion();
  DrawingResult read;
  const auto readBack = [&] {
    read = ReadDrawing(back, reinterpret_cast<const std::uint8_t*>(onDisk.data()), onDisk.size(), RecordsKept::kCommonsAndInserts);
  };
  if (simulated) {
    SideBySide(onDisk.size(), [&] { check.CompareKeptRecords(); }, readBack);
  } else {
    readBack();
  }
  // What the output itself says comes first, then what the source and the report do.
  if (!read) {
    r.problem = "the output cannot be read back: " + read.message;
    r.noMemory = read.failure == DrawingFailure::kNoMemory;
    return r;
  }
  if (back.header.version != before.version) {
    r.problem = "the output reads as version " + std::to_string(back.header.version) + ", not " + std::to_string(before.version);
    return r;
  }
  if (!simulated || !check.CompareWithOutput()) {
    r.problem = check.problem;
    return r;
  }
  r.entitiesAfter = back.entityIndex.size();
  r.ok = true;
  return r;
}

std::vector<std::uint32_t> OutputOrigins(const VerifyScratch& checked) {
  const ExpectedOrder& x = checked.expected;
  std::vector<std::uint32_t> origins;
  origins.reserve(checked.readBack.entityIndex.size());
  for (std::size_t p = 0; p < x.kept.size(); ++p)
    if (x.kept[p]) origins.push_back(static_cast<std::uint32_t>(p));
  origins.insert(origins.end(), x.placedEntities, kPlacedEntity);
  return origins;
}

}  // namespace quorrin
