// Dissolving the SXF part figures of a drawing: every top-level insert of a part figure's
// definition becomes the definition's own entities, placed by the insert, on a layer group of
// the figure's own (1..15).
//
// Drawing in, drawing out; the window and the command line both call ExpandPartFigures, and
// `info` shows PlanPartFigures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expand/append_placed.h"
#include "expand/degeneracy.h"
#include "expand/placement.h"
#include "jww/model.h"

namespace quorrin {

// At most this many part figures are dissolved per drawing, into groups 1..15.
constexpr int kMaxPartFigures = 15;

// What became of a part figure's definition.
enum class FigureFate {
  kEmptied,               // dissolved; the definition is emptied and not written
  kKeptTopLevelInsert,    // a top-level insert still refers to it (made by nesting, or left by a failure)
  kKeptInDefinition,      // another written definition holds an insert of it
  kKeptNoInsertInDrawing, // the drawing holds no insert at all; nothing was done
  kEmptiedShadowed,       // an earlier definition has the same number, so no insert shows it: emptied, nothing placed
  kNotDissolvedLimit,     // beyond the fifteenth part figure
};

// A few words on the fate, for reports.
std::string DescribeFate(FigureFate fate);

struct FigureReport {
  JwwString name;                 // the definition's name as read
  std::uint32_t number = 0;       // its block number
  std::size_t definition = 0;     // its position in blockDefs
  int figureGroup = 0;            // 1..15, or 0 beyond the fifteenth
  std::size_t insertsDissolved = 0;
  std::size_t entitiesPlaced = 0;
  FigureFate fate = FigureFate::kEmptied;
  // For kKeptInDefinition: a definition that holds an insert of it: its position, number and name.
  std::size_t keptBy = 0;
  std::uint32_t keptByNumber = 0;
  JwwString keptByName;
  // For kKeptTopLevelInsert: how many top-level inserts still refer to it.
  std::size_t insertsLeft = 0;
  // Placing an insert's entities ran out of storage: that insert and the later ones stayed.
  bool storageFailed = false;
  DegeneracyCounts degeneracies;  // degenerate geometry given a defined result
};

struct ExpansionReport {
  std::vector<FigureReport> figures;  // in definition-list order, every part figure found

  std::size_t InsertsDissolved() const;
  DegeneracyCounts Degeneracies() const;
};

// A part figure found: its definition and the group it takes (0 beyond the fifteenth).
struct PartFigure {
  std::size_t definition = 0;
  int figureGroup = 0;
};

struct ExpansionOptions {
  StorageGate* storageGate = nullptr;  // tests only: storage that runs out (append_placed.h)
  // False for a plan: the records placed, block inserts aside, are counted and let go at once.
  bool keepPlacedRecords = true;
};

// Resets layer states, dissolves at most 15 part figures, and empties the definitions that
// nothing written refers to any more.
ExpansionReport ExpandPartFigures(TJwwData& d, const ExpansionOptions& options = {});

// What ExpandPartFigures would do, without changing the drawing and without copying its records.
ExpansionReport PlanPartFigures(const TJwwData& d);

// Every layer group and layer visible, editable and unprotected; blank layer names of groups
// 1..15 take the name of the same layer in group 0.
void ResetLayerStates(TJwwData& d);

// The non-empty definitions whose names mark them as part figures, in list order, numbered
// into groups 1..15 (0 after the fifteenth).
std::vector<PartFigure> FindPartFigures(const TJwwData& d);

// The placement of an insert being dissolved. Scales whose magnitude is below 1e-8 count as 1;
// a reference point, scale or rotation that is not a finite number counts as 0 (scales as 1),
// and is counted in `sink`. Returns also the x scale used, which sizes the figure's group.
Placement InsertPlacementOf(const TEntJwwBlock& insert, DegeneracyCounts* sink, double* usedScaleX = nullptr);

// Replaces every top-level insert that shows the definition at `definition` by its placed
// entities on layer group `figureGroup`. The definition is left as it is (emptying it is the
// caller's decision). Returns false when it could not finish (storage ran out); what it did is
// in `report`.
bool ExpandFigure(TJwwData& d, int figureGroup, std::size_t definition, FigureReport& report, const ExpansionOptions& options = {});

}  // namespace quorrin
