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
  const DrawingResult read = d.LoadFromFile(path);
  if (read) out = MakeBeforeAndAfter(d);
  else if (why) *why = read.message;
  d.boundImages.Release();
  return read.ok();
}

}  // namespace quorrin::render
