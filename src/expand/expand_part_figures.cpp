#include "expand/expand_part_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "expand/part_figure_name.h"
#include "expand/place_entities.h"
#include "jww/block_usage.h"
#include "jww/entity_kinds.h"
#include "platform/memory_hints.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

constexpr std::size_t kLayerGroups = 16;
constexpr std::size_t kLayersPerGroup = 16;
constexpr std::uint32_t kShownState = 2;    // visible and editable
constexpr std::uint32_t kWritingState = 3;  // the layer (group) written to

// The counts of the drawing's arrays, to take back what an insert placed before it failed.
class DrawingMark {
 public:
  explicit DrawingMark(const TJwwData& d)
      : counts_{d.lines.size(), d.arcs.size(), d.points.size(), d.texts.size(), d.dimensions.size(), d.solids.size(),
                d.blockInserts.size(), d.entityIndex.size()} {}

  void Restore(TJwwData& d) const {
    ForgetAllButInserts(d);
    d.blockInserts.resize(counts_[6]);
    d.entityIndex.resize(counts_[7]);
  }

  // Lets go of the records placed since the mark, block inserts aside, and of their entries.
  void ForgetAllButInserts(TJwwData& d) const {
    d.lines.resize(counts_[0]);
    d.arcs.resize(counts_[1]);
    d.points.resize(counts_[2]);
    d.texts.resize(counts_[3]);
    d.dimensions.resize(counts_[4]);
    d.solids.resize(counts_[5]);
    const auto placed = d.entityIndex.begin() + static_cast<std::ptrdiff_t>(counts_[7]);
    d.entityIndex.erase(std::remove_if(placed, d.entityIndex.end(), [](const TEntJwwRef& e) { return e.kind != kBlockInsert; }),
                        d.entityIndex.end());
  }

 private:
  std::array<std::size_t, 8> counts_;
};

// Places the definition's entity of this drawing-order entry. Entries of no kind are skipped;
// an entry that names no record is counted and skipped. False when storage ran out.
bool PlaceEntry(TJwwData& d, const TEntJwwBlockDef& def, const TEntJwwRef& e, const FigurePlacement& p, std::size_t& placed) {
  bool ok = true;
  const RecordLookup found = VisitRecord(def, e, [&](const auto& record) { ok = PlaceRecord(d, record, p); });
  if (found == RecordLookup::kMissing) Note(p.degeneracies, Degeneracy::kMissingRecord);
  if (found == RecordLookup::kFound && ok) ++placed;
  return ok;
}

// Empties the dissolved definitions that nothing written refers to any more. A definition is
// written while it is not empty, and with it the inserts it holds; so a figure's definition
// stays while a live top-level insert, or an insert inside a definition that stays, shows it.
// Keeping one definition can keep others, hence the repeat until nothing changes.
void EmptyDissolvedDefinitions(TJwwData& d, ExpansionReport& report) {
  const auto shows = IndexDefinitionsByNumber(d.blockDefs);
  std::unordered_map<std::size_t, FigureReport*> candidates;
  for (FigureReport& f : report.figures)
    if (f.figureGroup > 0 && f.fate == FigureFate::kEmptied) candidates.emplace(f.definition, &f);

  const auto shownBy = [&](const TEntJwwBlock& insert) -> FigureReport* {
    const auto it = shows.find(insert.blockNumber);
    if (it == shows.end()) return nullptr;
    const auto c = candidates.find(it->second);
    return c == candidates.end() ? nullptr : c->second;
  };

  for (const TEntJwwRef& e : d.entityIndex) {
    if (e.kind != kBlockInsert) continue;
    const TEntJwwBlock* insert = RecordAt<TEntJwwBlock>(d, e.index);
    if (!insert) continue;
    if (FigureReport* f = shownBy(*insert)) {
      f->fate = FigureFate::kKeptTopLevelInsert;
      ++f->insertsLeft;
    }
  }
  std::erase_if(candidates, [](const auto& c) { return c.second->fate != FigureFate::kEmptied; });

  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t j = 0; j < d.blockDefs.size(); ++j) {
      const TEntJwwBlockDef& holder = d.blockDefs[j];
      if (holder.IsEmpty() || candidates.contains(j)) continue;
      for (const TEntJwwRef& e : holder.entities) {
        if (e.kind != kBlockInsert) continue;
        const TEntJwwBlock* insert = RecordAt<TEntJwwBlock>(holder, e.index);
        if (!insert) continue;
        if (FigureReport* f = shownBy(*insert)) {
          f->fate = FigureFate::kKeptInDefinition;
          f->keptBy = j;
          f->keptByNumber = holder.number;
          f->keptByName = holder.name;
          candidates.erase(f->definition);
          changed = true;
        }
      }
    }
  }
  for (auto& [index, figure] : candidates) d.blockDefs[index].Empty();
}

}  // namespace

std::string DescribeFate(FigureFate fate) {
  switch (fate) {
    case FigureFate::kEmptied: return "dissolved, definition emptied";
    case FigureFate::kKeptTopLevelInsert: return "definition kept: top-level inserts still refer to it";
    case FigureFate::kKeptInDefinition: return "definition kept: another written definition holds an insert of it";
    case FigureFate::kKeptNoInsertInDrawing: return "nothing done: the drawing holds no block insert";
    case FigureFate::kEmptiedShadowed: return "emptied: an earlier definition has the same number, so no insert shows it";
    case FigureFate::kNotDissolvedLimit: return "not dissolved: only 15 part figures are dissolved per drawing";
  }
  return "unknown";
}

std::size_t ExpansionReport::InsertsDissolved() const {
  std::size_t n = 0;
  for (const FigureReport& f : figures) n += f.insertsDissolved;
  return n;
}

DegeneracyCounts ExpansionReport::Degeneracies() const {
  DegeneracyCounts all;
  for (const FigureReport& f : figures) all += f.degeneracies;
  return all;
}

void ResetLayerStates(TJwwData& d) {
  for (std::size_t g = 0; g < d.layerGroups.size() && g < kLayerGroups; ++g) {
    TEntJwwLayerGroup& group = d.layerGroups[g];
    group.state = g == 0 ? kWritingState : kShownState;
    group.writeLayer = 0;
    group.protect = 0;
  }
  for (std::size_t i = 0; i < d.layers.size() && i < kLayerGroups * kLayersPerGroup; ++i) {
    const std::size_t g = i / kLayersPerGroup;
    const std::size_t l = i % kLayersPerGroup;
    TEntJwwLayer& layer = d.layers[i];
    layer.state = l == 0 ? kWritingState : kShownState;
    layer.protect = 0;
    if (g >= 1 && RemoveBlanks(layer.name.bytes).empty()) layer.name = d.layers[l].name;
  }
}

std::vector<PartFigure> FindPartFigures(const TJwwData& d) {
  std::vector<PartFigure> found;
  int n = 0;
  for (std::size_t i = 0; i < d.blockDefs.size(); ++i) {
    const TEntJwwBlockDef& def = d.blockDefs[i];
    if (def.IsEmpty() || !IsPartFigureName(def.name.bytes)) continue;
    found.push_back({i, n < kMaxPartFigures ? ++n : 0});
  }
  return found;
}

Placement InsertPlacementOf(const TEntJwwBlock& insert, DegeneracyCounts* sink, double* usedScaleX) {
  double sx = insert.scaleX;
  double sy = insert.scaleY;
  double r = insert.rotation;
  double px = insert.refX;
  double py = insert.refY;
  // Values that are not numbers would spread into every placed entity.
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(r) || !std::isfinite(px) || !std::isfinite(py)) {
    Note(sink, Degeneracy::kNonFiniteInsert);
    if (!std::isfinite(sx)) sx = 1;
    if (!std::isfinite(sy)) sy = 1;
    if (!std::isfinite(r)) r = 0;
    if (!std::isfinite(px)) px = 0;
    if (!std::isfinite(py)) py = 0;
  }
  if (std::fabs(sx) < kTinyInsertScale) sx = 1.0;
  if (std::fabs(sy) < kTinyInsertScale) sy = 1.0;
  if (usedScaleX) *usedScaleX = sx;
  return InsertPlacement(sx, sy, r, px, py);
}

namespace {

// Room taken at once for what the figures place, as counted from their top-level inserts and their
// entities: arrays that grew record by record would copy every record they hold at each doubling,
// and fault the memory in twice. A hint only: a figure shadowed or left is counted too, and without
// the room (memory short) each record is placed as it comes, as before.
void ReserveForPlacing(TJwwData& d, const std::vector<PartFigure>& figures) {
  std::unordered_map<std::uint32_t, std::size_t> inserts;  // block number -> top-level inserts
  for (const TEntJwwRef& e : d.entityIndex)
    if (e.kind == kBlockInsert)
      if (const TEntJwwBlock* insert = RecordAt<TEntJwwBlock>(d, e.index)) ++inserts[insert->blockNumber];
  std::array<std::size_t, 8> perKind{};
  std::size_t entries = 0;
  for (const PartFigure& f : figures) {
    if (f.figureGroup == 0) continue;
    const TEntJwwBlockDef& def = d.blockDefs[f.definition];
    const auto found = inserts.find(def.number);
    if (found == inserts.end()) continue;
    for (const TEntJwwRef& e : def.entities)
      if (IsEntityKind(e.kind)) perKind[e.kind] += found->second;
    entries += found->second * def.entities.size();
  }
  try {
    d.ReserveMore(perKind);
    ReserveForFilling(d.entityIndex, entries);
  } catch (const std::exception&) {
    // Not the room at once (or more than an array can hold): the placing finds out for itself.
  }
}

}  // namespace

bool ExpandFigure(TJwwData& d, int figureGroup, std::size_t definition, FigureReport& report, const ExpansionOptions& options) {
  const TEntJwwBlockDef& def = d.blockDefs.at(definition);
  report.name = def.name;
  report.number = def.number;
  report.definition = definition;
  report.figureGroup = figureGroup;
  report.fate = FigureFate::kEmptied;
  if (d.blockInserts.empty()) {
    report.fate = FigureFate::kKeptNoInsertInDrawing;
    return true;
  }
  const auto shows = IndexDefinitionsByNumber(d.blockDefs);
  if (const auto it = shows.find(def.number); it == shows.end() || it->second != definition) {
    report.fate = FigureFate::kEmptiedShadowed;
    return true;
  }

  const auto group = static_cast<std::size_t>(figureGroup);
  FigurePlacement p;
  p.figureGroup = static_cast<std::uint16_t>(figureGroup);
  p.degeneracies = &report.degeneracies;
  p.storageGate = options.storageGate;
  // Entries that the placements append are not visited: a figure nested in itself yields one
  // new top-level insert, not an endless walk.
  const std::size_t walkEnd = d.entityIndex.size();
  for (std::size_t i = 0; i < walkEnd; ++i) {
    const TEntJwwRef e = d.entityIndex[i];
    if (e.kind != kBlockInsert) continue;
    const TEntJwwBlock* found = RecordAt<TEntJwwBlock>(d, e.index);
    if (!found || found->blockNumber != def.number) continue;
    const TEntJwwBlock insert = *found;  // placing appends to blockInserts

    double sx = 1;
    p.transform = InsertPlacementOf(insert, p.degeneracies, &sx);
    p.keepOwnLayers = (insert.common.penStyle & kKeepOwnLayersBit) != 0;
    p.insertLayer = insert.common.layer;
    double previousScale = 0;
    if (group < d.layerGroups.size()) {
      // The last insert of the figure in drawing order decides the group's scale.
      previousScale = d.layerGroups[group].scale;
      d.layerGroups[group].scale = std::fabs(1.0 / sx);
    }

    const DrawingMark mark(d);
    std::size_t placed = 0;
    bool ok = true;
    for (const TEntJwwRef& entry : def.entities) {
      ok = PlaceEntry(d, def, entry, p, placed);
      if (!ok) break;
    }
    if (!ok) {
      // The insert stays whole, as a block, rather than half dissolved beside its own copy.
      mark.Restore(d);
      if (group < d.layerGroups.size()) d.layerGroups[group].scale = previousScale;
      report.storageFailed = true;
      return false;
    }
    d.entityIndex[i] = {kRemoved, 0};
    ++report.insertsDissolved;
    report.entitiesPlaced += placed;
    if (!options.keepPlacedRecords) mark.ForgetAllButInserts(d);
  }
  return true;
}

ExpansionReport ExpandPartFigures(TJwwData& d, const ExpansionOptions& options) {
  ExpansionReport report;
  ResetLayerStates(d);
  const std::vector<PartFigure> figures = FindPartFigures(d);
  if (options.keepPlacedRecords) ReserveForPlacing(d, figures);
  for (const PartFigure& f : figures) {
    FigureReport figure;
    if (f.figureGroup == 0) {
      const TEntJwwBlockDef& def = d.blockDefs[f.definition];
      figure.name = def.name;
      figure.number = def.number;
      figure.definition = f.definition;
      figure.fate = FigureFate::kNotDissolvedLimit;
    } else {
      ExpandFigure(d, f.figureGroup, f.definition, figure, options);
    }
    report.figures.push_back(std::move(figure));
  }
  // No insert shows a shadowed figure, so it is emptied first: the inserts it holds then keep no
  // other definition, and should the earlier definition of its number be emptied too, no insert
  // left over can come to show this one instead.
  for (const FigureReport& f : report.figures)
    if (f.fate == FigureFate::kEmptiedShadowed) d.blockDefs[f.definition].Empty();
  EmptyDissolvedDefinitions(d, report);
  // The arrays are not trimmed: the drawing is written and cleared next, and a trim would copy
  // every placed record once more for memory that is given back moments later anyway. Which
  // definitions are written, and under which numbers, the writer works out from the drawing.
  return report;
}

ExpansionReport PlanPartFigures(const TJwwData& d) {
  // The expansion reads and changes the header's tables, the inserts, their places in the drawing
  // order and the definitions; the drawing's other records it never reads. So it runs on those
  // parts alone, the bulk of the drawing is not copied, and what it places is counted and let go.
  TJwwData plan;
  static_cast<THeaderTables&>(plan) = d;
  plan.blockInserts = d.blockInserts;
  plan.blockDefs = d.blockDefs;
  for (const TEntJwwRef& e : d.entityIndex)
    if (e.kind == kBlockInsert) plan.entityIndex.push_back(e);
  return ExpandPartFigures(plan, {.keepPlacedRecords = false});
}

}  // namespace quorrin
