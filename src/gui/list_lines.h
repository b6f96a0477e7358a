// Lists whose lines are a fixed number of pixels high, as both windows draw them.
#pragma once

class QListWidget;

namespace quorrin::gui {

// Gives every line of the list the design's height (kListLineHeight).
void UseFixedLineHeight(QListWidget* list);

}  // namespace quorrin::gui
