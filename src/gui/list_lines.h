// Lists whose lines are a fixed number of pixels high, as both windows draw them.
#pragma once

class QListWidget;

namespace quorrin::gui {

// Gives every line of the list the design's height (kListLineHeight).
void UseFixedLineHeight(QListWidget* list);

// The same height for each line of text, and an entry longer than the list is wide goes on under
// itself, broken between words where it can and anywhere where it must: every entry can be read
// whole at any width of the list, without scrolling sideways. Entries are laid out again when the
// list's width changes.
void WrapLinesToWidth(QListWidget* list);

}  // namespace quorrin::gui
