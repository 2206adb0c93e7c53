/*
 * Copies one channel's settings to chosen sibling channels. The targets are the source group's
 * sibling groups with ids in minId..maxId: the group itself, or its block named blockName. Each
 * target gets a checkable button in a four-column grid, and its index is stored on the button.
 * With a single target a click copies and accepts. With several, clicks only toggle and the copy
 * button copies to every checked one. All copying goes through the container's copyData, excluding
 * "Name".
 */
#include "editor/copydatadialog.h"
#include "ui_copydatadialog.h"

#include "dsp/dsplevel.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QPushButton>

namespace {
constexpr int Columns = 4;

// The text of the channel's "Name" block, else the object's own name.
QString channelName(const QObject* group, const QObject* fallback)
{
    // Only a direct child named "Name" counts, so a deeper Name block is not used.
    auto* name = group ? group->findChild<DspParName*>(QStringLiteral("Name"), Qt::FindDirectChildrenOnly) : nullptr;
    return name ? name->text() : fallback->objectName();
}
}  // namespace

CopyDataDialog::CopyDataDialog(DspPar* sourceGroup, const QString& blockName, QWidget* parent, int minId, int maxId)
    : QDialog(parent), ui(new Ui::CopyDataDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->closeButton->setIcon(QIcon(QStringLiteral(":/img/img/but cancel.png")));
    ui->closeButton->setIconSize(QSize(scaled(48), scaled(48)));
    ui->srcLabel->setText(channelName(sourceGroup, sourceGroup));
    // findChild searches the whole subtree and takes the first match; a null result makes every
    // copyTo return false.
    m_source = blockName.isEmpty() ? sourceGroup : sourceGroup->findChild<DspPar*>(blockName);

    QObject* family = sourceGroup->parent();
    const QList<QObject*> siblings = family ? family->children() : QList<QObject*>();
    for (QObject* child : siblings) {
        auto* group = qobject_cast<DspPar*>(child);
        // The range is checked against the group's id, not the target block's, and the source
        // group itself is always skipped.
        if (!group || group == sourceGroup || group->id() < minId || group->id() > maxId)
            continue;
        DspPar* target = blockName.isEmpty() ? group : group->findChild<DspPar*>(blockName);
        if (!target)
            continue;
        // k is the position in m_targets, kept on the button as "ch" for multicopyClick; the grid
        // puts k=5 at row 1, column 1.
        const int k = m_targets.size();
        m_targets.append(target);
        // With a block name the caption comes from the block's parent, the channel group.
        auto* button = new QPushButton(channelName(blockName.isEmpty() ? target : target->parent(), target), this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setProperty("ch", k);
        ui->dstLayout->addWidget(button, k / Columns, k % Columns);
        connect(button, &QAbstractButton::clicked, this, &CopyDataDialog::copyClick);
    }
    // With one target its button copies directly; with none the dialog shows no target at all.
    if (m_targets.size() < 2)
        ui->copyButton->hide();
    connect(ui->copyButton, &QAbstractButton::clicked, this, &CopyDataDialog::multicopyClick);
    ui->copyButton->setAutoDefault(false);
    ui->closeButton->setAutoDefault(false);
}

CopyDataDialog::~CopyDataDialog()
{
    delete ui;
}

QStringList CopyDataDialog::targetNames() const
{
    QStringList names;
    for (int i = 0; i < ui->dstLayout->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(ui->dstLayout->itemAt(i)->widget()))
            names.append(button->text());
    }
    return names;
}

bool CopyDataDialog::copyTo(int target)
{
    // A target deleted since the dialog opened reads as null through its QPointer and is skipped.
    if (!m_source || target < 0 || target >= m_targets.size() || !m_targets.at(target))
        return false;
    DspParContainer* container = parContainer(m_source);
    if (!container)
        return false;
    container->copyData(m_source, m_targets.at(target), {QStringLiteral("Name")});
    return true;
}

void CopyDataDialog::copyClick()
{
    // With several targets a touch only selects; the copy button copies.
    if (m_targets.size() != 1)
        return;
    if (copyTo(0))
        accept();
}

void CopyDataDialog::multicopyClick()
{
    bool copied = false;
    // The copy and close buttons are found too, but they carry no "ch" property, so toInt fails
    // and they are skipped.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        bool ok = false;
        const int k = button->property("ch").toInt(&ok);
        if (button->isChecked() && ok && copyTo(k))
            copied = true;
    }
    // The dialog is accepted if at least one checked target was copied; otherwise it stays open
    // with a prompt.
    if (copied)
        accept();
    else
        Prompter::information(this, tr("Copy"), tr("Select at least one target!"));
}
