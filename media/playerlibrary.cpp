// The library management of the song player: the manage page with the group and song
// operations, the wizard for operations on chosen songs, the song-data page, and the
// library backup on the USB stick.  Every operation is a machine command; the machine
// then notifies the lists it changed.

#include "playerdialog.h"
#include "ui_playerdialog.h"

#include "dsp/dsplevel.h"
#include "link/cmdcodes.h"
#include "link/mediarecords.h"
#include "link/payload.h"
#include "link/remcmd.h"
#include "link/machinecontext.h"
#include "media/medialink.h"
#include "media/mediatext.h"
#include "panel/prompter.h"
#include "panel/virtualinput.h"
#include "panel/waitdialog.h"
#include "widgets/listselector.h"

#include <QScroller>
#include <QSignalBlocker>

namespace {
// Roles of the song items: the period and moment categories, the left and right volume offsets,
// and the plain song name used in prompts.
constexpr int PeriodRole = Qt::UserRole;
constexpr int MomentRole = Qt::UserRole + 1;
constexpr int VolLRole = Qt::UserRole + 2;
constexpr int VolRRole = Qt::UserRole + 3;
constexpr int NameRole = Qt::UserRole + 4;
// Read from group items, not song items, so sharing PeriodRole's value does not clash. An empty
// kind marks an ordinary group.
constexpr int KindRole = Qt::UserRole;

// Where the machine keeps the library backup: on the USB stick.
const char* const BackupFile = "../mnt/sd/Lyrabackup.audbkp";
// The name sent with the backup and restore commands. The path above is only used to ask the
// machine whether a backup file exists.
const char* const BackupName = "Lyrabackup";

// "group, n, n rows" as the song commands carry them.
QByteArray songRows(int group, const QList<int>& rows)
{
    // Example: group 2 with rows [1, 4] gives the qint32 values 2, 2, 1, 4.
    QByteArray out = Payload::make(qint32(group), qint32(rows.size()));
    Payload::Writer w(out);
    for (int r : rows)
        w << qint32(r);
    return out;
}
}  // namespace

QString PlayerDialog::currentGroupKind() const
{
    // Returns an empty string when no group item exists at m_currentGroup. Callers that must tell
    // this apart from an ordinary group check the item separately.
    const QListWidgetItem* item = ui->groupsList->item(m_currentGroup);
    return item ? item->data(KindRole).toString() : QString();
}

QList<int> PlayerDialog::selectedSongRows() const
{
    QList<int> rows;
    // Rows are sorted ascending, so commands get them in list order whatever order they were
    // tapped in.
    for (const QModelIndex& index : ui->songsList->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PlayerDialog::showPage(QWidget* page)
{
    ui->stackedWidget->setCurrentWidget(page);
    // The group list is enabled in the wizard only in the step that picks a destination group. The
    // number column follows the song list, and management can be opened only from the playing
    // pages.
    const bool playing = page == ui->playerPage || page == ui->filterPage;
    const bool wizard = page == ui->wizardPage;
    ui->groupsList->setEnabled(playing || (wizard && m_mode == AddChooseGroup));
    ui->songsList->setEnabled(playing || wizard);
    ui->numsList->setEnabled(ui->songsList->isEnabled());
    ui->manageButton->setEnabled(playing);
}

void PlayerDialog::failure(const QString& text, const QString& title)
{
    Prompter::critical(this, title, text);
}

// ---------------------------------------------------------------------------------------
// The manage page

bool PlayerDialog::usbBackupExists()
{
    MachineContext* context = MachineContext::instance();
    // Without a machine context this answers false, which hides the restore button.
    return context && RemCmd::fileExists(context->machineSocket(), context->rpcService(), QLatin1String(BackupFile));
}

void PlayerDialog::manageClick()
{
    using namespace MediaText;
    // An empty kind is an ordinary group. Only those can be renamed, deleted or reordered, and
    // reordering needs at least two songs.
    const QString kind = currentGroupKind();
    const int n = ui->songsList->count();
    const bool usb = m_mediaPresent;
    ui->newGroupButton->show();
    ui->manageCancelButton->show();
    ui->renGroupButton->setVisible(kind.isEmpty());
    ui->delGroupButton->setVisible(kind.isEmpty());
    ui->renSongButton->setVisible(kind == folderKind() && n > 0);
    ui->usbSaveListButton->setVisible(usb && n > 0);
    ui->usbBackupButton->setVisible(usb);
    // Asks the machine over RPC, so opening the page costs a round trip whenever a stick is
    // present.
    ui->usbRestoreButton->setVisible(usb && usbBackupExists());
    // A USB group imports from the stick. A folder group exports to it, and only while a stick is
    // present.
    ui->usbCopyButton->setVisible(n > 0 && (kind == usbKind() || (usb && kind == folderKind())));
    ui->usbCopyButton->setText(kind == usbKind() ? tr("Import songs") : tr("Export songs"));
    ui->addSongButton->setVisible(kind == folderKind() && n > 0);
    ui->orderSongButton->setVisible(kind.isEmpty() && n > 1);
    ui->delSongButton->setVisible(kind != usbKind() && n > 0);
    ui->tempoButton->setVisible(kind == folderKind() && n > 0);
    // Song data needs a song already selected on the player page.
    ui->songMetaButton->setVisible(!ui->songsList->selectedItems().isEmpty());
    arrangeManageButtons();
    showPage(ui->managePage);
}

void PlayerDialog::arrangeManageButtons()
{
    // The shown buttons fill two columns from the top, without gaps for the hidden ones;
    // "Exit" closes the list across both columns.
    QPushButton* const order[] = {ui->newGroupButton,  ui->renGroupButton,   ui->delGroupButton, ui->renSongButton,
                                  ui->usbSaveListButton, ui->usbBackupButton, ui->usbRestoreButton, ui->usbCopyButton,
                                  ui->addSongButton,   ui->orderSongButton,  ui->delSongButton,  ui->tempoButton,
                                  ui->songMetaButton};
    // Every button is taken out and only the visible ones are put back, so the grid has no holes.
    for (QPushButton* b : order)
        ui->manageLayout->removeWidget(b);
    ui->manageLayout->removeWidget(ui->manageCancelButton);
    int cell = 0;
    for (QPushButton* b : order) {
        if (b->isHidden())
            continue;
        // Example: with five buttons shown they fill (0,0), (0,1), (1,0), (1,1) and (2,0). Exit
        // then goes to row (5+1)/2 = 3 across both columns. With four shown, Exit goes to row 2.
        ui->manageLayout->addWidget(b, cell / 2, cell % 2);
        ++cell;
    }
    ui->manageLayout->addWidget(ui->manageCancelButton, (cell + 1) / 2, 0, 1, 2);
}

void PlayerDialog::manageCancel()
{
    showPage(ui->playerPage);
}

void PlayerDialog::newGroupClick()
{
    const QString name = VirtualInput::getText(this, tr("New group"), tr("New group name:"));
    // An empty name means the input was cancelled or left blank, so no command is sent.
    if (name.isEmpty())
        return;
    // The lists are not edited here. The machine notifies the new group list.
    if (MediaLink::callBool(CmdCode::CreateGroup, Payload::make(name))) {
        notice(tr("Group %1 created.").arg(name));
        manageCancel();
    } else {
        failure(tr("Failed to create %1 group.").arg(name), tr("New group"));
    }
}

void PlayerDialog::renGroupClick()
{
    const QListWidgetItem* group = ui->groupsList->item(m_currentGroup);
    if (!group || !currentGroupKind().isEmpty())
        return;  // only ordinary groups are renamed
    const QString name = VirtualInput::getText(this, tr("Rename group"), tr("Rename group %1 to:").arg(group->text()));
    if (name.isEmpty())
        return;
    if (MediaLink::callBool(CmdCode::RenameGroup, Payload::make(qint32(m_currentGroup), name))) {
        notice(tr("Group renamed to %1.").arg(name));
        manageCancel();
    } else {
        failure(tr("Failed to rename."), tr("Rename group"));
    }
}

void PlayerDialog::delGroupClick()
{
    const QListWidgetItem* group = ui->groupsList->item(m_currentGroup);
    if (!group || !currentGroupKind().isEmpty())
        return;
    if (Prompter::question(this, tr("Delete group"), tr("Delete group %1?").arg(group->text())) != QMessageBox::Yes)
        return;
    if (MediaLink::callBool(CmdCode::DeleteGroup, Payload::make(qint32(m_currentGroup)))) {
        notice(tr("Group deleted."));
        manageCancel();
    } else {
        failure(tr("Failed to delete."), tr("Delete group"));
    }
}

void PlayerDialog::renSongClick()
{
    // With no current row the playing song is renamed. The command carries the row, not the name.
    int row = ui->songsList->currentRow();
    if (row < 0)
        row = m_currentSong;
    const QListWidgetItem* song = ui->songsList->item(row);
    if (!song)
        return;
    const QString name =
        VirtualInput::getText(this, tr("Rename song"), tr("Rename song %1 to:").arg(song->data(NameRole).toString()));
    if (name.isEmpty())
        return;
    if (MediaLink::callBool(CmdCode::RenameSong, Payload::make(qint32(m_currentGroup), qint32(row), name))) {
        notice(tr("Song renamed to %1.").arg(name));
        manageCancel();
    } else {
        failure(tr("Failed to rename."), tr("Rename song"));
    }
}

void PlayerDialog::usbSaveListClick()
{
    if (MediaLink::callBool(CmdCode::SaveListToUsb, QByteArray())) {
        notice(tr("List is saved to USB key."));
        manageCancel();
    } else {
        failure(tr("Failed save."), tr("Save list"));
    }
}

// ---------------------------------------------------------------------------------------
// The wizard

void PlayerDialog::startWizard(int mode, const QString& label, QAbstractItemView::SelectionMode selection, bool drag)
{
    // m_moves is emptied so the reorder step starts with no recorded drags.
    m_mode = mode;
    m_moves.clear();
    ui->wizardLabel->setText(label);
    ui->songsList->setSelectionMode(selection);
    // Clearing the current row and selection leaves Next disabled until enableNext sees a choice.
    ui->songsList->setCurrentRow(-1);
    ui->songsList->clearSelection();
    if (drag) {
        // The finger drags songs now instead of scrolling the list.
        setSongScrolling(false);
        ui->songsList->setDragEnabled(true);
        ui->songsList->setDragDropMode(QAbstractItemView::InternalMove);
        ui->songsList->setDefaultDropAction(Qt::MoveAction);
    }
    // Select-all is offered only when several songs may be chosen.
    ui->selectAllButton->setVisible(selection == QAbstractItemView::MultiSelection);
    showPage(ui->wizardPage);
    enableNext();
}

void PlayerDialog::addSongClick()
{
    startWizard(AddChooseSongs, tr("Select songs to be added"), QAbstractItemView::MultiSelection);
}

void PlayerDialog::delSongClick()
{
    startWizard(DeleteSongs, tr("Select songs to be deleted"), QAbstractItemView::MultiSelection);
}

void PlayerDialog::usbCopyClick()
{
    startWizard(CopySongs, tr("Select songs to be copied"), QAbstractItemView::MultiSelection);
}

void PlayerDialog::tempoClick()
{
    startWizard(ChangeTempo, tr("Select song for tempo change"), QAbstractItemView::SingleSelection);
}

void PlayerDialog::orderSongClick()
{
    startWizard(ChangeOrder, tr("Drag and drop songs to reorder"), QAbstractItemView::SingleSelection, true);
}

void PlayerDialog::enableNext()
{
    const bool songs = !ui->songsList->selectedItems().isEmpty();
    switch (m_mode) {
    case AddChooseSongs:
    case DeleteSongs:
    case CopySongs:
    case ChangeTempo:
        ui->wizardNextButton->setEnabled(songs);
        break;
    case AddChooseGroup:
        ui->wizardNextButton->setEnabled(songs && !ui->groupsList->selectedItems().isEmpty());
        break;
    case ChangeOrder:
        // Reordering can go on only after at least one drag has been recorded.
        ui->wizardNextButton->setEnabled(!m_moves.isEmpty());
        break;
    default:
        break;
    }
}

void PlayerDialog::orderSongI(const QModelIndex&, int first, int)
{
    // Row changes while the list is rebuilt from the machine are not user drags and must not
    // become moves.
    if (m_mode != ChangeOrder || m_filling)
        return;
    // Kept until the matching removal arrives, so each move is stored as a pair.
    m_insertRow = first;
}

void PlayerDialog::orderSongR(const QModelIndex&, int first, int)
{
    if (m_mode != ChangeOrder || m_filling)
        return;
    // Example: an insert at row 0 followed by a removal at row 6 appends 0 and 6. The reorder
    // command then counts this as one pair.
    m_moves << m_insertRow << first;
    ui->wizardNextButton->setEnabled(true);
}

void PlayerDialog::startJob(const QString& text, quint16 progressCode, quint16 command, const QByteArray& request,
                            const QString& failureText, const QString& failureTitle)
{
    // The machine runs one long job at a time, and a second box would take the first one's
    // progress notifications.
    if (m_wait) {
        // Refused without starting: m_wait is still set while an earlier box is open.
        failure(failureText, failureTitle);
        return;
    }
    // The box follows the machine's progress notifications and closes itself at the end.
    m_wait = new WaitDialog(text, progressCode, this);
    if (MediaLink::callBool(command, request))
        return;
    // The QPointer becomes null on delete, so the next job may start.
    delete m_wait.data();
    failure(failureText, failureTitle);
}

void PlayerDialog::finishOperation()
{
    wizardCancel();
    manageCancel();
}

void PlayerDialog::wizardClick()
{
    using namespace MediaText;
    // Cases that return keep the wizard open for another try. Cases that break end it through
    // finishOperation.
    const QList<int> rows = selectedSongRows();
    const QString kind = currentGroupKind();
    const bool groupItem = ui->groupsList->item(m_currentGroup) != nullptr;
    switch (m_mode) {
    case AddChooseSongs:
        if (rows.isEmpty()) {
            notice(tr("No songs selected."));
            return;
        }
        // Adding is two steps: the chosen songs stay selected while the group list is enabled to
        // pick the destination.
        m_mode = AddChooseGroup;
        ui->wizardLabel->setText(tr("Select a destination group"));
        ui->groupsList->clearSelection();
        showPage(ui->wizardPage);
        enableNext();
        return;
    case AddChooseGroup: {
        const int destination = ui->groupsList->currentRow();
        if (destination == m_currentGroup) {
            notice(tr("Invalid destination group."));
            return;
        }
        QByteArray reply;
        qint8 ok = 0;
        qint32 duplicates = 0;
        if (MediaLink::call(CmdCode::AddSongs, songRows(destination, rows), &reply))
            Payload::Reader(reply) >> ok >> duplicates;
        // Example: with 5 songs sent and 2 duplicates, the notice says 3 added and 2 ignored. qMax
        // keeps the count from going negative.
        if (ok == 0)
            failure(tr("Failed to add."), tr("Add songs"));
        else if (duplicates <= 0)
            notice(tr("Songs added."));
        else
            notice(tr("%1 songs added. %2 duplicates ignored").arg(qMax(0, rows.size() - duplicates)).arg(duplicates));
        break;
    }
    case DeleteSongs:
        if (rows.isEmpty()) {
            notice(tr("No songs selected."));
            return;
        }
        if (Prompter::question(this, tr("Delete songs"), tr("Delete %1 songs?").arg(rows.size())) != QMessageBox::Yes)
            return;
        // The check comes after confirmation, and songs on the stick are not deleted here.
        if (kind == usbKind())
            notice(tr("Invalid group."));
        else if (MediaLink::callBool(CmdCode::DeleteSongs, songRows(m_currentGroup, rows)))
            notice(tr("Songs deleted."));
        else
            failure(tr("Failed to delete."), tr("Delete songs"));
        break;
    case ChangeOrder: {
        if (m_moves.isEmpty())
            return;
        if (!groupItem || !kind.isEmpty()) {
            notice(tr("Invalid group."));
            break;
        }
        // The count is the number of pairs, followed by the flat insert/remove rows.
        QByteArray request = Payload::make(qint32(m_currentGroup), qint32(m_moves.size() / 2));
        Payload::Writer w(request);
        for (int v : qAsConst(m_moves))
            w << qint32(v);
        if (MediaLink::callBool(CmdCode::ReorderSongs, request))
            notice(tr("Songs reordered."));
        else
            failure(tr("Failed to reorder."), tr("Order songs"));
        break;
    }
    case CopySongs:
        if (rows.isEmpty()) {
            notice(tr("No songs selected."));
            return;
        }
        // Copying needs the stick on one side: a USB group imports and a folder group exports.
        if (kind != usbKind() && kind != folderKind()) {
            notice(tr("Invalid group."));
            break;
        }
        startJob(tr("Songs copy"), CmdCode::CopyProgressN, CmdCode::CopySongs, songRows(m_currentGroup, rows),
                 tr("Failed to copy."), tr("Copy songs"));
        break;
    case ChangeTempo: {
        // Tempo changes make new song files, which only a folder of songs can hold.
        if (!groupItem || kind != folderKind()) {
            notice(tr("Invalid group."));
            break;
        }
        if (rows.isEmpty()) {
            notice(tr("No songs selected."));
            return;
        }
        // Offered from 80 to 120 with 100 as the default.
        const int tempo = VirtualInput::getNumber(this, tr("Change tempo"), tr("Select new tempo (80% - 120%):"), 100, 80, 120);
        // 100 leaves the tempo as it is, so no job is started, but the wizard still closes.
        if (tempo == 100)
            break;
        QByteArray request = Payload::make(qint32(m_currentGroup), qint32(tempo), qint32(rows.size()));
        Payload::Writer w(request);
        for (int r : rows)
            w << qint32(r);
        startJob(tr("Change tempo"), CmdCode::TempoProgressN, CmdCode::ChangeTempo, request, tr("Tempo operation failed."),
                 tr("Change tempo"));
        break;
    }
    default:
        // Next in any other mode ends here without closing the wizard.
        failure(tr("Invalid case"), tr("Wizard"));
        return;
    }
    finishOperation();
}

void PlayerDialog::wizardCancel()
{
    // Noted before clearing, because the list now holds the dragged order and must be fetched
    // again.
    const bool moved = !m_moves.isEmpty();
    m_moves.clear();
    // Also reached after the song-data page through finishOperation, so unsaved offsets are undone
    // here.
    restoreSongOffsets();
    m_mode = Normal;
    ui->songsList->setDragDropMode(QAbstractItemView::NoDragDrop);
    ui->songsList->setDragEnabled(false);
    ui->songsList->setSelectionMode(QAbstractItemView::SingleSelection);
    setSongScrolling(true);
    showPage(ui->managePage);
    ui->songsList->clearSelection();
    selectSongRow(m_currentSong);
    // Guards setCurrentRow against a stale index after the group list changed.
    if (m_currentGroup >= 0 && m_currentGroup < ui->groupsList->count())
        ui->groupsList->setCurrentRow(m_currentGroup);
    if (moved) {
        // The list shows the dragged order: the machine's order comes back with the list.
        MediaLink::request(CmdCode::SongCount, QByteArray(), this, [this](const QByteArray& p) {
            int n = 0;
            // A count the decoder rejects, for example one above MediaLimits::MaxSongs, is dropped
            // without a refetch.
            if (decodeCount(p, MediaLimits::MaxSongs, &n))
                songCountReceived(n);
        });
    }
}

// ---------------------------------------------------------------------------------------
// Song data

void PlayerDialog::setCategoryButton(QPushButton* button, const QString& value)
{
    // The real value lives in a property so that an empty value can show "(none)" and still read
    // back as empty.
    button->setProperty("value", value);
    button->setText(value.isEmpty() ? tr("(none)") : value);
}

QString PlayerDialog::categoryValue(const QPushButton* button) const
{
    return button->property("value").toString();
}

void PlayerDialog::metaClick()
{
    const QListWidgetItem* song = ui->songsList->currentItem();
    // Works only on a selected current song, the same condition that showed the button.
    if (!song || !song->isSelected())
        return;
    m_mode = EditSongData;
    setCategoryButton(ui->metaCat1Button, song->data(PeriodRole).toString());
    setCategoryButton(ui->metaCat2Button, song->data(MomentRole).toString());
    // The offsets are heard as they are set; leaving without saving puts the player's
    // offsets back as they were.
    auto* fixL = MediaLink::block<DspParVolume>(QStringLiteral("In/Player0/VolFix"));
    auto* fixR = MediaLink::block<DspParVolume>(QStringLiteral("In/Player1/VolFix"));
    // Something is saved if either block exists. A missing side is saved as 0 and is not restored.
    m_offsetsSaved = fixL || fixR;
    m_savedOffsetL = fixL ? fixL->volume() : 0;
    m_savedOffsetR = fixR ? fixR->volume() : 0;
    // The spin boxes are silent while the song's stored values are loaded. The sliders are not
    // blocked.
    const QSignalBlocker a(ui->metaVolSpinL);
    const QSignalBlocker b(ui->metaVolSpinR);
    ui->metaVolSpinL->setValue(song->data(VolLRole).toDouble());
    ui->metaVolSpinR->setValue(song->data(VolRRole).toDouble());
    ui->metaVolSliderL->setValue(ui->metaVolSpinL->value());
    ui->metaVolSliderR->setValue(ui->metaVolSpinR->value());
    showPage(ui->metaPage);
}

void PlayerDialog::restoreSongOffsets()
{
    if (!m_offsetsSaved)
        return;
    // Cleared first so that a second call, as in finishOperation after wizardCancel, does nothing.
    m_offsetsSaved = false;
    if (auto* fixL = MediaLink::block<DspParVolume>(QStringLiteral("In/Player0/VolFix")))
        fixL->volumeChange(m_savedOffsetL);
    if (auto* fixR = MediaLink::block<DspParVolume>(QStringLiteral("In/Player1/VolFix")))
        fixR->volumeChange(m_savedOffsetR);
}

void PlayerDialog::metaZeroClick()
{
    // Zeroes both sides on the sliders and the spin boxes alike.
    ui->metaVolSliderL->setValue(0.0);
    ui->metaVolSliderR->setValue(0.0);
    ui->metaVolSpinL->setValue(0.0);
    ui->metaVolSpinR->setValue(0.0);
}

void PlayerDialog::metaCat1Click()
{
    categoryClick(ui->metaCat1Button, QStringLiteral("cat1"), tr("Select period:"), m_periods);
}

void PlayerDialog::metaCat2Click()
{
    categoryClick(ui->metaCat2Button, QStringLiteral("cat2"), tr("Select moment:"), m_moments);
}

void PlayerDialog::categoryClick(QPushButton* button, const QString& key, const QString& title, QStringList& list)
{
    int action = 0;
    QString oldName;
    const QString chosen = ListSelector::select(this, title, list, &action, &oldName);
    // A plain choice only changes the button and the local list. The machine learns of it when the
    // song data is saved.
    if (action != ListSelector::ActionRename && action != ListSelector::ActionDelete) {
        setCategoryButton(button, chosen);
        addCategory(list, chosen);
        return;
    }
    // A rename or a deletion changes the value in every song on the machine; deleting
    // is renaming to nothing.
    const QString from = action == ListSelector::ActionRename ? oldName : chosen;
    // Deleting is a rename to the empty value, so every song holding it loses the category.
    const QString to = action == ListSelector::ActionRename ? chosen : QStringLiteral("");
    if (MediaLink::callBool(CmdCode::RenameCategory, Payload::make(key, from, to))) {
        // The local list follows the machine only after success.
        list.removeAll(from);
        addCategory(list, to);
    } else {
        failure(tr("Failed to modify."), tr("Song data"));
    }
    // Ends the page either way, so song-data changes not yet saved are dropped and the offsets
    // restored.
    finishOperation();
}

void PlayerDialog::metaSave()
{
    // Saves to the current row of the song list, which metaClick required to be selected.
    const int row = ui->songsList->currentRow();
    if (row < 0)
        return;
    SongData data;
    data.cat1 = categoryValue(ui->metaCat1Button);
    data.cat2 = categoryValue(ui->metaCat2Button);
    data.volL = ui->metaVolSpinL->value();
    data.volR = ui->metaVolSpinR->value();
    // On success the flag is cleared, so finishOperation keeps the offsets now heard instead of
    // restoring the old ones.
    if (MediaLink::callBool(CmdCode::SaveSongData, Payload::make(qint32(row), data.toText())))
        m_offsetsSaved = false;  // the offsets heard now are the song's own
    else
        failure(tr("Failed to modify."), tr("Song data"));
    finishOperation();
}

// ---------------------------------------------------------------------------------------
// Library backup on the USB stick

void PlayerDialog::backupClick()
{
    if (!m_mediaPresent) {
        failure(tr("Usb media removed"), tr("Backup"));
        return;
    }
    // The overwrite question is asked only when a backup is already on the stick.
    if (usbBackupExists()
        && Prompter::question(this, tr("Backup"), tr("Lyra backup file exist. Overwrite?")) != QMessageBox::Yes)
        return;
    startJob(tr("Lyra backup"), CmdCode::CopyProgressN, CmdCode::LibraryBackup,
             Payload::make(QString::fromLatin1(BackupName), qint32(1)), tr("Failed to start."), tr("Backup"));
    // Leaves the manage page whether or not the job started. The progress box stays open over the
    // player page.
    manageCancel();
}

void PlayerDialog::restoreClick()
{
    // Confirmation comes before the stick is checked, so a missing backup is reported only after
    // the user agrees.
    if (Prompter::question(this, tr("Restore"), tr("All existing songs and groups will be overwritten! Continue?"))
        != QMessageBox::Yes)
        return;
    if (m_mediaPresent && usbBackupExists())
        startJob(tr("Lyra restore"), CmdCode::CopyProgressN, CmdCode::LibraryRestore,
                 Payload::make(QString::fromLatin1(BackupName)), tr("Failed to start."), tr("Restore"));
    else
        failure(tr("No backup on usb media"), tr("Restore"));
    manageCancel();
}
