/*
 * A modal list dialog whose result is a name in m_result plus, in delete or rename mode, an action
 * code written through the pointers given to setTargets. The delete and rename buttons are
 * checkable and exclusive, each clearing the other. Touching an item ends the dialog in optClick,
 * while emptyClick and newClick end it without a list choice.
 */
#include "widgets/listselector.h"

#include "panel/virtualinput.h"
#include "ui_listselector.h"

#include <QScroller>
#include <QSignalBlocker>

ListSelector::ListSelector(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ListSelector)
{
    ui->setupUi(this);
    ui->optionsList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Kinetic scrolling by dragging with the left button (a finger on a touch panel) over the list
    // viewport.
    QScroller::grabGesture(ui->optionsList->viewport(), QScroller::LeftMouseButtonGesture);
    connect(ui->emptyButton, &QPushButton::clicked, this, &ListSelector::emptyClick);
    connect(ui->newButton, &QPushButton::clicked, this, &ListSelector::newClick);
    connect(ui->deleteButton, &QPushButton::clicked, this, &ListSelector::delClick);
    connect(ui->renameButton, &QPushButton::clicked, this, &ListSelector::renClick);
    connect(ui->optionsList, &QListWidget::itemSelectionChanged, this, &ListSelector::optClick);
}

ListSelector::~ListSelector()
{
    delete ui;
}

QString ListSelector::select(QWidget* parent, const QString& title, const QStringList& names, int* action,
                             QString* oldName)
{
    ListSelector dialog(parent);
    dialog.setTitle(title);
    dialog.setNames(names);
    dialog.setTargets(action, oldName);
    dialog.exec();
    return dialog.resultText();
}

void ListSelector::setTitle(const QString& title)
{
    ui->titleLabel->setText(title);
}

void ListSelector::setNames(const QStringList& names)
{
    QStringList list = names;
    // Drops empty names and duplicates, then sorts case-sensitively, so with these rules "dance"
    // sorts after "Wedding".
    list.removeAll(QString());
    list.removeDuplicates();
    list.sort(Qt::CaseSensitive);
    // Blocks itemSelectionChanged while filling, so adding items cannot reach optClick and end the
    // dialog.
    const QSignalBlocker blocker(ui->optionsList);
    ui->optionsList->addItems(list);
}

void ListSelector::setTargets(int* action, QString* oldName)
{
    m_action = action;
    m_oldName = oldName;
}

void ListSelector::emptyClick()
{
    // Unchecking both modes and accepting leaves m_result unchanged, which is empty unless it was
    // set earlier.
    ui->deleteButton->setChecked(false);
    ui->renameButton->setChecked(false);
    accept();
}

void ListSelector::newClick()
{
    const QString name = VirtualInput::getText(this, tr("Category"), tr("Add new name:"), QString());
    // An empty or cancelled entry keeps the dialog open with nothing chosen.
    if (name.isEmpty())
        return;
    m_result = name;
    accept();
}

void ListSelector::delClick()
{
    ui->renameButton->setChecked(false);
}

void ListSelector::renClick()
{
    ui->deleteButton->setChecked(false);
}

void ListSelector::optClick()
{
    const QList<QListWidgetItem*> selected = ui->optionsList->selectedItems();
    if (selected.isEmpty())
        return;
    const QString text = selected.first()->text();
    // Delete mode needs the action pointer; without it the touch falls through to a plain choice
    // of the item.
    if (ui->deleteButton->isChecked() && m_action) {
        m_result = text;
        *m_action = ActionDelete;
    } else if (ui->renameButton->isChecked() && m_action && m_oldName) {
        const QString newName =
            VirtualInput::getText(this, tr("Category"), tr("Rename %1 to:").arg(text), QString());
        if (newName.isEmpty()) {
            // A cancelled or empty rename is no rename: stay open, nothing reported, and
            // the item can be touched again.
            const QSignalBlocker blocker(ui->optionsList);
            ui->optionsList->clearSelection();
            return;
        }
        *m_action = ActionRename;
        *m_oldName = text;
        // The new name is the result and the old one goes to *m_oldName, so the caller can tell
        // which entry to rename.
        m_result = newName;
    } else {
        m_result = text;
    }
    accept();
}
