/*
 * Turns an expansion report into indented text lines or a JSON array. Both take their wording of a
 * fate from FateText and pass over degeneracy kinds with a count of zero. The JSON adds a fixed
 * key from FateKey beside that wording, and the tense affects the text alone.
 */
#include "app/part_figure_report.h"

#include "jww/string_forms.h"

namespace quorrin {

namespace {

// Without a default case, a compiler can warn about a fate that has no key; the return after the
// switch serves values outside the enum.
const char* FateKey(FigureFate fate) {
  switch (fate) {
    case FigureFate::kEmptied: return "emptied";
    case FigureFate::kKeptTopLevelInsert: return "keptTopLevelInsert";
    case FigureFate::kKeptInDefinition: return "keptInDefinition";
    case FigureFate::kKeptNoInsertInDrawing: return "keptNoInsertInDrawing";
    case FigureFate::kEmptiedShadowed: return "emptiedShadowed";
    case FigureFate::kNotDissolvedLimit: return "notDissolvedLimit";
  }
  return "unknown";
}

// The fate in words, with what keeps the definition.
std::string FateText(const FigureReport& f) {
  std::string text = DescribeFate(f.fate);
  if (f.fate == FigureFate::kKeptInDefinition) {
    // Number 7 with the name A adds (#7 "A") to the description.
    text += " (#" + std::to_string(f.keptByNumber) + " \"" + DisplayText(f.keptByName) + "\")";
  } else if (f.fate == FigureFate::kKeptTopLevelInsert) {
    text += " (" + std::to_string(f.insertsLeft) + ")";
  }
  // Independent of the fate, so it can follow any of the texts above.
  if (f.storageFailed) text += "; storage ran out while placing, the inserts not dissolved stay";
  return text;
}

}  // namespace

void PrintPartFigures(std::ostream& out, const ExpansionReport& report, ReportTense tense, const char* indent) {
  const bool done = tense == ReportTense::kDone;
  out << indent << "part figures: " << report.figures.size() << '\n';
  for (const FigureReport& f : report.figures) {
    out << indent << "  ";
    if (f.figureGroup > 0) out << "group " << f.figureGroup;
    else out << "no group";
    // Only a count of exactly 1 takes the singular. A plan with 2 inserts and 1 entity reads "2
    // inserts to dissolve, 1 entity to place; ".
    out << ": #" << f.number << " \"" << DisplayText(f.name) << "\": " << f.insertsDissolved
        << (f.insertsDissolved == 1 ? " insert" : " inserts") << (done ? " dissolved, " : " to dissolve, ") << f.entitiesPlaced
        << (f.entitiesPlaced == 1 ? " entity" : " entities") << (done ? " placed; " : " to place; ") << FateText(f) << '\n';
  }
  // A second pass keeps the warnings below the whole list of figures, so each repeats its group
  // and name. A figure without a group shows its raw group number here, not "no group".
  for (const FigureReport& f : report.figures) {
    for (std::size_t k = 0; k < kDegeneracyKinds; ++k) {
      const auto what = static_cast<Degeneracy>(k);
      if (f.degeneracies[what] == 0) continue;
      out << indent << "  warning: group " << f.figureGroup << " \"" << DisplayText(f.name) << "\": " << f.degeneracies[what] << " x "
          << DescribeDegeneracy(what) << '\n';
    }
  }
}

void WritePartFiguresJson(JsonWriter& json, const ExpansionReport& report) {
  json.BeginArray();
  for (const FigureReport& f : report.figures) {
    json.BeginObject()
        .Field("number", f.number)
        .Field("name", DisplayText(f.name))
        .Field("group", f.figureGroup)
        .Field("inserts", f.insertsDissolved)
        .Field("entities", f.entitiesPlaced)
        .Field("fate", FateKey(f.fate))
        .Field("reason", FateText(f))
        .Field("storageFailed", f.storageFailed);
    // The array is written even when it stays empty, so every figure object has this key.
    json.Key("warnings").BeginArray();
    for (std::size_t k = 0; k < kDegeneracyKinds; ++k) {
      const auto what = static_cast<Degeneracy>(k);
      if (f.degeneracies[what] == 0) continue;
      json.BeginObject().Field("what", DescribeDegeneracy(what)).Field("count", f.degeneracies[what]).EndObject();
    }
    // The array closes before its object: the writer drops one nesting level per call and does not
    // check that the brackets match.
    json.EndArray().EndObject();
  }
  json.EndArray();
}

}  // namespace quorrin
