// A drawing before and after its part figures are dissolved, for the previews.
#include "render/before_after.h"

#include "expand/expand_part_figures.h"

namespace quorrin::render {

BeforeAndAfter MakeBeforeAndAfter(const TJwwData& drawing) {
  BeforeAndAfter r;
  r.before = Resolve(drawing);
  TJwwData copy = drawing;
  // The copy shares no image files with the drawing: it has no images of its own to delete.
  copy.boundImages.images.clear();
  const ExpansionReport report = ExpandPartFigures(copy);
  r.insertsDissolved = report.InsertsDissolved();
  r.after = Resolve(copy);
  return r;
}

bool LoadBeforeAndAfter(const std::string& path, BeforeAndAfter& out, std::string* why) {
  TJwwData d;
  const bool ok = d.LoadFromFile(path);
  if (ok) out = MakeBeforeAndAfter(d);
  else if (why) *why = d.lastError;
  d.boundImages.Release();
  return ok;
}

}  // namespace quorrin::render
