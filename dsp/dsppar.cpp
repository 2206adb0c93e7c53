/*
 * Implements the DSP parameter tree, in which DspPar blocks nest as QObject children and the base
 * methods walk those children to store and load settings, serialise to a QDataStream and decode it
 * back into a deferred apply. DspParContainer roots the tree, keeps a registry from 16-bit id to
 * block, and talks to the connected machine through RpcService: syncToServer sends Write with the
 * id followed by the block's data, syncFromServer sends Read, and both replies and Notify messages
 * are decoded through apply. While a notification is applied, m_applying makes syncToServer do
 * nothing. A per-kind dialog factory table, navigation between like channels and the map element
 * budget live here too.
 */
#include "dsp/dsppar.h"

#include "dsp/dsplevel.h"

#include "link/machinecontext.h"
#include "link/rpcservice.h"

#include <QBuffer>
#include <QMetaObject>
#include <QRegularExpression>
#include <QVector>

Q_LOGGING_CATEGORY(lcDsp, "corvid.dsp")

namespace {
// Function-local statics are built on first use, so factories registered during other static
// initialisation still find the table.
QHash<QString, DspDialogFactory>& dialogFactories()
{
    static QHash<QString, DspDialogFactory> factories;
    return factories;
}
QPointer<QWidget>& dialogParentRef()
{
    static QPointer<QWidget> parent;
    return parent;
}
// The container that currently owns the 264 registration.
DspParContainer* g_notifyOwner = nullptr;

// The connected machine's socket and the RPC service, or nulls.
RpcService* machineLink(QIODevice** socket)
{
    *socket = nullptr;
    MachineContext* ctx = MachineContext::instance();
    if (!ctx || !ctx->rpcService())
        return nullptr;
    QIODevice* dev = ctx->machineSocket();
    // A closed socket counts as no link, so callers drop their message without sending.
    if (!dev || !dev->isOpen())
        return nullptr;
    *socket = dev;
    return ctx->rpcService();
}
}  // namespace

// Elements of one size that fit in a message after 2 bytes and the header; were MaxPayload 1024, a
// 6-byte header with 8-byte elements gives (1024 - 2 - 6) / 8 = 127. A non-positive element size
// gives 0.
int dspMaxElements(int headerBytes, int elementBytes)
{
    return elementBytes > 0 ? qMax(0, (RpcHeader::MaxPayload - 2 - headerBytes) / elementBytes) : 0;
}

// Caps the request first at what one message carries, then at what the container's budget still
// grants: 40 requested, frame 32, 10 left gives 10. A non-positive request gives 0 and takes
// nothing; a block outside any container gets only the frame cap.
int dspMapCount(DspPar* block, qint64 requested, int frameMax)
{
    if (requested <= 0)
        return 0;
    int n = int(qMin<qint64>(requested, frameMax));
    if (n < requested)
        qCDebug(lcDsp, "Vexa map: %lld elements for %d, one message carries %d", requested, block->id(), frameMax);
    if (DspParContainer* container = parContainer(block)) {
        const int granted = container->takeMapElements(n);
        if (granted < n)
            qCDebug(lcDsp, "Vexa map: too many elements, %d left for %d", granted, block->id());
        n = granted;
    }
    return n;
}

// ---------------------------------------------------------------------------------------
// DspPar

DspPar::DspPar(QObject* parent) : QObject(parent) {}

// Groups write nothing themselves: each DspPar child gets the prefix plus this object's name and a
// slash, so with an empty prefix the children of group Ch1 see "Ch1/".
void DspPar::storeCfg(QSettings& settings, const QString& prefix)
{
    const QString childPrefix = prefix + objectName() + QLatin1Char('/');
    for (QObject* child : children())
        if (auto* par = qobject_cast<DspPar*>(child))
            par->storeCfg(settings, childPrefix);
}

void DspPar::loadCfg(QSettings& settings, const QString& prefix)
{
    DspParContainer* container = parContainer(this);
    const QString childPrefix = prefix + objectName() + QLatin1Char('/');
    for (QObject* child : children()) {
        auto* par = qobject_cast<DspPar*>(child);
        if (!par)
            continue;
        // Groups always pass shouldLoad; leaves pass only in the mode that matches their noSave
        // flag.
        if (container && !container->shouldLoad(par))
            continue;
        par->loadCfg(settings, childPrefix);
    }
}

// Children's data is concatenated in child order with no count or separator, so decodeData must
// visit the same children in the same order; excluded children are skipped on both sides for that
// reason.
void DspPar::writeData(QDataStream& out, int index)
{
    DspParContainer* container = parContainer(this);
    for (QObject* child : children()) {
        auto* par = qobject_cast<DspPar*>(child);
        if (par && !(container && container->isExcluded(par)))
            par->writeData(out, index);
    }
}

void DspPar::readData(QDataStream& in)
{
    const DspApply apply = decodeData(in);
    if (in.status() == QDataStream::Ok && apply)
        apply();
}

DspApply DspPar::decodeData(QDataStream& in)
{
    DspParContainer* container = parContainer(this);
    QVector<QPair<QPointer<DspPar>, DspApply>> parts;
    for (QObject* child : children()) {
        auto* par = qobject_cast<DspPar*>(child);
        if (!par || (container && container->isExcluded(par)))
            continue;
        DspApply part = par->decodeData(in);
        // One short read abandons the whole group, so nothing decoded so far is applied.
        if (in.status() != QDataStream::Ok)
            return {};
        parts.append({par, std::move(part)});
    }
    return [parts] {
        // A slot reached by an earlier child's signals may have removed a later child.
        for (const auto& part : parts)
            if (part.first && part.second)
                part.second();
    };
}

void DspPar::setMapArgs(const QStringList&) {}

// Index -1 is the same argument copyData and the container-wide sync pass when writing a whole
// block.
QByteArray DspPar::data()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(DspStreamVersion);
    writeData(out, -1);
    return bytes;
}

void DspPar::applyData(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(DspStreamVersion);
    readData(in);
}

bool DspPar::hasParChildren() const
{
    for (QObject* child : children())
        if (qobject_cast<DspPar*>(child))
            return true;
    return false;
}

void DspPar::registerDialogFactory(const QString& kind, DspDialogFactory factory)
{
    dialogFactories().insert(kind, std::move(factory));
}

void DspPar::unregisterDialogFactory(const QString& kind)
{
    dialogFactories().remove(kind);
}

void DspPar::setDialogParent(QWidget* parent)
{
    dialogParentRef() = parent;
}

QWidget* DspPar::dialogParent()
{
    return dialogParentRef().data();
}

void DspPar::sync(int index)
{
    if (DspParContainer* container = parContainer(this))
        container->syncToServer(this, index);
}

// A Gain block whose sibling Name has text "Vocal" gets "Gain - Vocal"; the Name block itself, or
// a channel without one, gets the base alone.
QString DspPar::dialogTitle(const QString& base) const
{
    if (parent()) {
        // The channel's name block: the first direct sibling called "Name" that has a text.
        const QObject* name = parent()->findChild<QObject*>(QStringLiteral("Name"), Qt::FindDirectChildrenOnly);
        if (name && name != this) {
            const QVariant text = name->property("text");
            if (text.isValid())
                return base + QStringLiteral(" - ") + text.toString();
        }
    }
    return base;
}

// A second call while the dialog exists only brings it forward. A new dialog deletes itself on
// close, Qt clears the QPointer reference, and its destroyed signal reaches closeSlot, which must
// be a SLOT() string since this is a string-based connect. Kinds without a factory are logged and
// ignored.
void DspPar::openDialog(QPointer<QDialog>& dialog, const QString& kind, const QString& title, const char* closeSlot)
{
    if (dialog) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    const DspDialogFactory factory = dialogFactories().value(kind);
    if (!factory) {
        qCDebug(lcDsp, "no dialog for %s", qPrintable(kind));
        return;
    }
    QDialog* created = factory(this, dialogParent());
    if (!created)
        return;
    dialog = created;
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->setModal(true);
    if (!title.isEmpty())
        created->setWindowTitle(title);
    connect(created, SIGNAL(destroyed(QObject*)), this, closeSlot);
    created->show();
}

// Runs modally; the QPointer becomes null if the dialog deleted itself during exec, and deleting a
// null pointer does nothing.
void DspPar::execDialog(const QString& kind)
{
    const DspDialogFactory factory = dialogFactories().value(kind);
    if (!factory) {
        qCDebug(lcDsp, "no dialog for %s", qPrintable(kind));
        return;
    }
    QPointer<QDialog> dialog = factory(this, dialogParent());
    if (!dialog)
        return;
    dialog->exec();
    delete dialog.data();
}

namespace {
// A channel's name with every run of digits folded: Mic0 and Mic11 are both "Mic#".
QString channelPattern(const QString& name)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return QString(name).replace(digits, QStringLiteral("#"));
}
}  // namespace

// With channels Mic0 to Mic3 under one parent, all match Mic#; from Mic3's Gain block, next wraps
// to Mic0's Gain and previous goes to Mic2's. Only channels whose direct child has this block's
// name and exact class join the ring; with fewer than two, or when this channel itself does not
// qualify, the result is null.
DspPar* DspPar::navigationTarget(bool next)
{
    // The channel is this block's group, or the block itself when it sits in no group.
    QObject* channel = qobject_cast<DspPar*>(parent()) ? parent() : this;
    QObject* level = channel->parent();
    QVector<DspPar*> ring;
    int self = -1;
    if (level) {
        const QString pattern = channelPattern(channel->objectName());
        for (QObject* sibling : level->children()) {
            auto* group = qobject_cast<DspPar*>(sibling);
            if (!group || channelPattern(group->objectName()) != pattern)
                continue;
            DspPar* candidate =
                channel == this ? group : group->findChild<DspPar*>(objectName(), Qt::FindDirectChildrenOnly);
            if (!candidate || candidate->metaObject() != metaObject())
                continue;
            if (sibling == channel)
                self = ring.size();
            ring.append(candidate);
        }
    }
    if (self < 0 || ring.size() < 2) {
        qCDebug(lcDsp, "no other");
        return nullptr;
    }
    // Adding size - 1 instead of subtracting 1 keeps the modulo non-negative: self 0 of 4 steps
    // back to 3.
    return ring.at((self + (next ? 1 : ring.size() - 1)) % ring.size());
}

// The target's dialog is opened before this one closes; openSlot is a bare method name for
// invokeMethod, not a SLOT() string.
void DspPar::navigate(bool next, QPointer<QDialog>& dialog, const char* openSlot)
{
    DspPar* target = navigationTarget(next);
    if (!target)
        return;
    QMetaObject::invokeMethod(target, openSlot, Qt::DirectConnection);
    if (dialog)
        dialog->close();
}

// ---------------------------------------------------------------------------------------
// DspParContainer

DspParContainer::DspParContainer(QObject* parent) : QObject(parent)
{
    // The latest container built becomes the owner, so an older container's destructor leaves the
    // registration alone.
    MachineContext* ctx = MachineContext::instance();
    if (ctx && ctx->rpcService()) {
        ctx->rpcService()->registerNotify(DspCmd::Notify, this, &DspParContainer::dspNotify);
        g_notifyOwner = this;
    }
}

DspParContainer::~DspParContainer()
{
    MachineContext* ctx = MachineContext::instance();
    if (ctx && ctx->rpcService()) {
        // A newer container may have taken the registration over already.
        if (g_notifyOwner == this)
            ctx->rpcService()->unregisterNotify(DspCmd::Notify);
        ctx->rpcService()->clearAsyncPool(this);
    }
    if (g_notifyOwner == this)
        g_notifyOwner = nullptr;
}

void DspParContainer::registerPar(DspPar* par)
{
    // Null blocks are ignored; QHash::insert replaces an earlier block with the same id.
    if (par)
        m_registry.insert(par->id(), par);
}

// Grants up to n from what remains of m_limits.elements and books it: with limit 100 and 90 used,
// asking 25 grants 10 and later requests get 0.
int DspParContainer::takeMapElements(int n)
{
    const int granted = qBound(0, n, m_limits.elements - m_mapElements);
    m_mapElements += granted;
    return granted;
}

void DspParContainer::stopPolling()
{
    for (DspParReadback* readback : findChildren<DspParReadback*>())
        readback->pollTimer()->stop();
}

namespace {
// The registered block of the lowest (or highest) id among those sharing id / div and
// id % mod with id.
DspPar* edgeParOf(const QHash<quint16, DspPar*>& registry, quint16 id, quint16 div, quint16 mod, bool highest)
{
    // With div 100, mod 2 and id 305, only ids 300 to 399 that are odd qualify. A zero div or mod
    // returns null before any division.
    if (!div || !mod)
        return nullptr;
    DspPar* best = nullptr;
    int bestId = -1;
    for (auto it = registry.constBegin(); it != registry.constEnd(); ++it) {
        const quint16 k = it.key();
        if (k / div == id / div && k % mod == id % mod && it.value()
            && (bestId < 0 || (highest ? int(k) > bestId : int(k) < bestId))) {
            bestId = k;
            best = it.value();
        }
    }
    return best;
}
}  // namespace

DspPar* DspParContainer::firstParOf(quint16 id, quint16 div, quint16 mod) const
{
    return edgeParOf(m_registry, id, div, mod, false);
}

DspPar* DspParContainer::lastParOf(quint16 id, quint16 div, quint16 mod) const
{
    return edgeParOf(m_registry, id, div, mod, true);
}

// Nothing is sent while m_applying is set, and nothing when writeData added no bytes after the id,
// as for a group whose children are all excluded.
void DspParContainer::syncToServer(DspPar* par, int index)
{
    if (!par || m_applying)
        return;
    QIODevice* socket = nullptr;
    RpcService* rpc = machineLink(&socket);
    if (!rpc)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(DspStreamVersion);
    out << qint16(par->id());
    const int before = bytes.size();
    par->writeData(out, index);
    if (bytes.size() > before)
        rpc->sendCommandAsync(socket, DspCmd::Write, bytes);
}

// Only top-level blocks are sent; each one's writeData covers its subtree.
void DspParContainer::syncToServer()
{
    for (QObject* child : children())
        if (auto* par = qobject_cast<DspPar*>(child))
            syncToServer(par, -1);
}

// A null block requests every top-level block; each reply goes to readReply.
void DspParContainer::syncFromServer(const DspPar* par)
{
    QIODevice* socket = nullptr;
    RpcService* rpc = machineLink(&socket);
    if (!rpc)
        return;
    if (!par) {
        for (QObject* child : children())
            if (auto* top = qobject_cast<DspPar*>(child))
                syncFromServer(top);
        return;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(DspStreamVersion);
    out << qint16(par->id());
    rpc->sendCommandAsync(socket, DspCmd::Read, bytes, this, &DspParContainer::readReply);
}

// The payload is a qint16 id followed by the block's data; an unknown id or short data applies
// nothing. When guarded, m_applying is set during the apply and then restored to its previous
// value, so nested guarded applies keep it set.
void DspParContainer::apply(const QByteArray& payload, bool guarded)
{
    QDataStream in(payload);
    in.setVersion(DspStreamVersion);
    qint16 id = 0;
    in >> id;
    if (in.status() != QDataStream::Ok)
        return;
    DspPar* par = findPar(quint16(id));
    if (!par)
        return;
    const DspApply data = par->decodeData(in);
    if (in.status() != QDataStream::Ok || !data) {
        qCDebug(lcDsp, "Incomplete data for %d", int(quint16(id)));
        return;
    }
    if (!guarded) {
        data();
        return;
    }
    const bool was = m_applying;
    m_applying = true;
    data();
    m_applying = was;
}

// Replies are applied without the m_applying guard, unlike notifications.
void DspParContainer::readReply(const RpcHeader&, const QByteArray& payload)
{
    apply(payload, false);
}

bool DspParContainer::dspNotify(const RpcHeader&, const QByteArray& payload, QByteArray&)
{
    apply(payload, true);
    return false;
}

// Round-trips through one buffer: the source writes, the buffer rewinds to 0 and the target reads,
// with m_exclude holding the given names for the whole copy; the target is then sent to the
// machine.
void DspParContainer::copyData(DspPar* source, DspPar* target, const QStringList& exclude)
{
    // Data of another class would be misread.
    if (!source || !target || source->metaObject() != target->metaObject())
        return;
    m_exclude = exclude;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream.setVersion(DspStreamVersion);
    source->writeData(stream, -1);
    buffer.seek(0);
    target->readData(stream);
    m_exclude.clear();
    syncToServer(target, -1);
}

// Blocks with DspPar children always load so their children can be filtered; any other block loads
// only when its noSave flag equals the current mode, so loadCfg with true touches only noSave
// blocks and with false only the rest.
bool DspParContainer::shouldLoad(const DspPar* par) const
{
    return par->hasParChildren() || par->noSave() == m_nosaveOnly;
}

void DspParContainer::storeCfg(QSettings& settings)
{
    for (QObject* child : children())
        if (auto* par = qobject_cast<DspPar*>(child))
            par->storeCfg(settings, QString());
}

void DspParContainer::loadCfg(QSettings& settings, bool nosaveOnly)
{
    m_nosaveOnly = nosaveOnly;
    for (QObject* child : children()) {
        auto* par = qobject_cast<DspPar*>(child);
        if (par && shouldLoad(par))
            par->loadCfg(settings, QString());
    }
    // Reset so shouldLoad calls made outside this load use the default mode.
    m_nosaveOnly = false;
}

// ---------------------------------------------------------------------------------------

DspParContainer* parContainer(QObject* obj)
{
    // Starts at obj itself, so a container passed in returns itself; an object outside any
    // container gives null.
    for (QObject* o = obj; o; o = o->parent())
        if (auto* c = qobject_cast<DspParContainer*>(o))
            return c;
    return nullptr;
}

// Follows a slash-separated path of object names, taking the first DspPar child of each name at
// every step: "Ch1/Gain". A trailing slash is ignored, and an empty path or null root gives null.
DspPar* findParPath(QObject* root, const QString& path)
{
    if (!root || path.isEmpty())
        return nullptr;
    QString rest = path;
    QObject* current = root;
    for (;;) {
        const int slash = rest.indexOf(QLatin1Char('/'));
        const QString component = slash < 0 ? rest : rest.left(slash);
        DspPar* found = nullptr;
        for (QObject* child : current->children()) {
            auto* par = qobject_cast<DspPar*>(child);
            if (par && par->objectName() == component) {
                found = par;
                break;
            }
        }
        if (!found)
            return nullptr;
        rest = slash < 0 ? QString() : rest.mid(slash + 1);
        if (rest.isEmpty())
            return found;
        current = found;
    }
}
