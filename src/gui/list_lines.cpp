#include "gui/list_lines.h"

#include <QApplication>
#include <algorithm>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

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

// Draws an entry's text in lines as wide as the list's viewport, each kListLineHeight high.
class WrappingLineDelegate : public QStyledItemDelegate {
 public:
  explicit WrappingLineDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int width = TextWidth();
    QTextLayout layout(index.data(Qt::DisplayRole).toString(), option.font);
    return {width + 2 * kTextMargin, Lay(layout, width) * kListLineHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    o.text.clear();
    QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);  // background and selection

    QTextLayout layout(text, o.font);
    const int lines = Lay(layout, TextWidth());
    painter->save();
    painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(o.rect);
    for (int i = 0; i < lines; ++i) {
      const QTextLine line = layout.lineAt(i);
      // Each line in the middle of its band of the design's height, as a line of a plain list.
      const qreal top = o.rect.top() + i * kListLineHeight + (kListLineHeight - line.height()) / 2;
      line.draw(painter, QPointF(o.rect.left() + kTextMargin, top - line.y()));
    }
    painter->restore();
  }

 private:
  static constexpr int kTextMargin = 3;

  int TextWidth() const { return std::max(1, list_->viewport()->width() - 2 * kTextMargin); }

  // Breaks the text into lines of `width`; the number of lines, at least one.
  static int Lay(QTextLayout& layout, int width) {
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
  }

  QListWidget* list_;
};

}  // namespace

void UseFixedLineHeight(QListWidget* list) {
  // The list does not take ownership of a delegate, so it is made the parent to have it deleted.
  list->setItemDelegate(new FixedLineDelegate(list));
  list->setUniformItemSizes(true);
}

void WrapLinesToWidth(QListWidget* list) {
  list->setItemDelegate(new WrappingLineDelegate(list));
  list->setUniformItemSizes(false);
  list->setWordWrap(true);
  list->setTextElideMode(Qt::ElideNone);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setResizeMode(QListView::Adjust);  // laid out again, each entry measured anew, when the width changes
}

}  // namespace quorrin::gui
