// A drawing before and after its part figures are dissolved, for the previews.
#include "render/before_after.h"

#include "expand/expand_part_figures.h"

namespace quorrin::render {

BeforeAndAfter MakeBeforeAndAfter(const TJwwData& drawing) {
  BeforeAndAfter r;
  r.before = Resolve(drawing);
  TJwwData copy = drawing;
  // Images are not drawn: the copy need not hold their bytes.
  copy.boundImages.clear();
  const ExpansionReport report = ExpandPartFigures(copy);
  r.insertsDissolved = report.InsertsDissolved();
  r.after = Resolve(copy);
  return r;
}

DrawingResult LoadBeforeAndAfter(const std::string& path, BeforeAndAfter& out) {
  TJwwData d;
  DrawingResult read = d.LoadFromFile(path);
  if (read) out = MakeBeforeAndAfter(d);
  return read;
}

std::string PreviewNote(const BeforeAndAfter& pictures) {
  std::string note = pictures.insertsDissolved == 0 ? "部品図形はありません"
                                                     : "部品図形の配置 " + std::to_string(pictures.insertsDissolved) + " 個を分解";
  for (const DisplayList* list : {&pictures.before, &pictures.after}) {
    if (list->cutByBudget == 0) continue;
    note += "（図形が多すぎるため、表示は最初の " + std::to_string(list->drawn) + " 個まで）";
    break;
  }
  return note;
}

}  // namespace quorrin::render
