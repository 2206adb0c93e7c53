#include "widgets/comboboxpopup.h"

#include <QAbstractItemView>
#include <QScroller>
#include <QStyledItemDelegate>

ComboBoxPopup::ComboBoxPopup(QWidget* parent)
    : QComboBox(parent)
{
    // The styled delegate lets the style sheet reach the popup's items.
    view()->setItemDelegate(new QStyledItemDelegate(this));
    view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(view()->viewport(), QScroller::LeftMouseButtonGesture);
}

void ComboBoxPopup::showPopup()
{
    // The base class prepares the list (current row, focus, scrollers); the placement
    // is then replaced: 10 pixels inside the top-left corner of the parent widget.
    QComboBox::showPopup();
    QWidget* container = view()->parentWidget();
    if (!container)
        return;
    const QWidget* anchor = parentWidget() ? parentWidget() : this;
    container->move(anchor->mapToGlobal(QPoint(0, 0)) + QPoint(10, 10));
    container->resize(PopupWidth, PopupHeight);
    container->show();
}
