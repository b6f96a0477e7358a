/*
 * Gives a list lines of constant height through an item delegate that keeps the usual width.
 */
#include "gui/list_lines.h"

#include <QListWidget>
#include <QStyledItemDelegate>

#include "app/window_design.h"

namespace quorrin::gui {

namespace {

class FixedLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kListLineHeight};
  }
};

}  // namespace

void UseFixedLineHeight(QListWidget* list) {
  // The list does not take ownership of a delegate, so it is made the parent to have it deleted.
  list->setItemDelegate(new FixedLineDelegate(list));
  list->setUniformItemSizes(true);
}

}  // namespace quorrin::gui
