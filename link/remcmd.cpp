/*
 * Client side of the machine protocol: each helper packs its request with Payload, sends it under
 * a command code through RpcService and unpacks the reply, with call() as the common path. Files
 * move in blocks: readFile and readImage ask for blocks at growing positions and check each
 * reply's position, and sendFileBlocks splits data into WriteFile blocks whose first replaces the
 * file while the rest append. writeFile only queues the blocks; writeFileChecked also confirms
 * that each reply reports all bytes of its block written. Several helpers treat an empty reply as
 * failure.
 */
#include "remcmd.h"

#include "link/cmdcodes.h"
#include "link/payload.h"
#include "link/rpcservice.h"

#include <QtGlobal>
#include <cstring>

Q_LOGGING_CATEGORY(lcRemCmd, "corvid.remcmd")

namespace {

// Reply of a file block read: file size, position of the block, the block.
struct BlockReply {
    qint64 fileSize = 0;
    qint64 pos = 0;
    QByteArray data;
};

// The block is a length-prefixed byte array, so a reply cut inside it fails ok().
bool parseFileBlock(const QByteArray& reply, BlockReply& block)
{
    Payload::Reader r(reply);
    r >> block.fileSize >> block.pos >> block.data;
    return r.ok();
}

QByteArray fileBlockRequest(const QString& name, qint64 pos, quint16 count)
{
    return Payload::make(name, pos, count);
}

}  // namespace

bool RemCmd::replyBool(const QByteArray& reply)
{
    // Only the first byte is read; an empty reply is false.
    if (reply.isEmpty())
        return false;
    return qint8(reply.at(0)) != 0;
}

int RemCmd::replyInt(const QByteArray& reply)
{
    // A reply too short for four bytes leaves 0.
    if (reply.isEmpty())
        return 0;
    qint32 v = 0;
    Payload::Reader(reply) >> v;
    return v;
}

bool RemCmd::call(QIODevice* dev, RpcService* service, quint16 code, const QByteArray& request, QByteArray& reply)
{
    // Without a service nothing is sent and false is returned.
    if (!service)
        return false;
    return service->sendCommand(dev, code, request, reply);
}

QByteArray RemCmd::readFile(QIODevice* dev, RpcService* service, const QString& name, qint64 maxSize)
{
    // The caller's limit can lower MaxFileSize but never raise it.
    maxSize = qMin(maxSize, MaxFileSize);
    QByteArray content;
    qint64 pos = 0;
    qint64 fileSize = 0;
    // A do-while, so an empty file still gets one request, reports size 0 and ends with empty
    // content; a file of two and a half blocks takes three requests, the last answering half a
    // block.
    do {
        QByteArray reply;
        if (!call(dev, service, CmdCode::ReadFile, fileBlockRequest(name, pos, FileBlock), reply) || reply.isEmpty())
            return QByteArray();
        BlockReply block;
        if (!parseFileBlock(reply, block)) {
            qCDebug(lcRemCmd, "RemCmd::readFile short reply");
            return QByteArray();
        }
        fileSize = block.fileSize;
        // A block for another position would splice the wrong bytes in, so the read stops.
        if (block.pos != pos) {
            qCDebug(lcRemCmd, "RemCmd::readFile pos != fpos; %lld %lld", qlonglong(pos), qlonglong(block.pos));
            return QByteArray();
        }
        if (block.data.size() > FileBlock) {
            qCDebug(lcRemCmd, "RemCmd::readFile data.size() != 512");
            return QByteArray();
        }
        // Checked on every block, since each reply carries the size afresh.
        if (fileSize > maxSize) {
            qCDebug(lcRemCmd, "RemCmd::readFile file too large %lld", qlonglong(fileSize));
            return QByteArray();
        }
        // Without data before the end the same block would be asked for forever.
        if (block.data.isEmpty() && pos < fileSize) {
            qCDebug(lcRemCmd, "RemCmd::readFile empty block at %lld of %lld", qlonglong(pos), qlonglong(fileSize));
            return QByteArray();
        }
        content.append(block.data);
        pos += block.data.size();
    } while (pos < fileSize);
    return content;
}

bool RemCmd::fileExists(QIODevice* dev, RpcService* service, const QString& name)
{
    QByteArray reply;
    // Two bytes at position 0 are asked for only to learn the size; an empty file answers false
    // like a missing or refused one.
    if (!call(dev, service, CmdCode::ReadFile, fileBlockRequest(name, 0, 2), reply) || reply.isEmpty())
        return false;
    qint64 fileSize = 0;
    Payload::Reader(reply) >> fileSize;
    return fileSize > 0;
}

QImage RemCmd::readImage(QIODevice* dev, RpcService* service, const QString& name)
{
    // Each request asks for one row of raw RGB32 pixels; rows after a failure stay black, so a
    // partial image is returned rather than none.
    QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    qint64 pos = 0;
    for (int row = 0; row < ImageHeight; ++row) {
        QByteArray reply;
        if (!call(dev, service, CmdCode::ReadFile, fileBlockRequest(name, pos, ImageRow), reply) || reply.isEmpty())
            break;
        BlockReply block;
        if (!parseFileBlock(reply, block))
            break;
        if (block.pos != pos) {
            qCDebug(lcRemCmd, "RemCmd::readFile pos != fpos; %lld %lld", qlonglong(pos), qlonglong(block.pos));
            break;
        }
        // A short row fills what arrived; the rest of it stays black.
        std::memcpy(image.scanLine(row), block.data.constData(), size_t(qMin(block.data.size(), ImageRow)));
        // pos advances by what arrived, so after a short row the next request starts right behind
        // it.
        pos += block.data.size();
    }
    return image;
}

bool RemCmd::sendFileBlocks(RpcService* service, const QString& name, const QByteArray& data,
                            const std::function<bool(const QByteArray&, int, int, bool)>& send)
{
    if (!service)
        return false;
    const int total = data.size();
    quint8 append = 0;
    int pos = 0;
    // A do-while, so empty data still sends one empty block with append 0, which leaves the file
    // empty; data of one and a half blocks sends a full block at 0, then the rest at FileBlock
    // with append 1, marked last.
    do {
        QByteArray block = data.mid(pos, FileBlock);
        // QDataStream writes a null array as a length of 0xFFFFFFFF, unlike an empty one, so the
        // reader would see a different array.
        if (block.isNull())
            block = QByteArray("", 0);  // an empty block, not a null one
        // The callback receives the payload, the block's position and length and whether the block
        // is last; its false aborts before any progress is reported.
        if (!send(Payload::make(name, append, qint64(pos), block), pos, block.size(), pos + FileBlock >= total))
            return false;
        // Progress is reported at each block's start, and completion once more after the loop.
        emit service->slowData(pos, total);
        pos += FileBlock;
        append = 1;
    } while (pos < total);
    emit service->slowData(total, total);
    return true;
}

bool RemCmd::writeFile(QIODevice* dev, RpcService* service, const QString& name, const QByteArray& data)
{
    // True means every block was queued, not that the machine wrote it.
    return sendFileBlocks(service, name, data, [&](const QByteArray& payload, int, int, bool) {
        return service->queueCommand(dev, CmdCode::WriteFile, payload);
    });
}

// A block counts as written when the reply reports all of its bytes written.
static bool blockWritten(const QByteArray& reply, int length)
{
    qint64 size = 0;
    qint64 pos = 0;
    qint64 written = -1;
    // Layout of a write reply: size after writing, position, bytes written; an empty refusal reply
    // fails ok().
    Payload::Reader r(reply);
    r >> size >> pos >> written;
    return r.ok() && written == length;
}

bool RemCmd::writeFileChecked(QIODevice* dev, RpcService* service, const QString& name, const QByteArray& data)
{
    // Every early block's reply callback is tied to this object, and clearAsyncPool is called with
    // it before the locals it refers to go out of scope.
    QObject scope;  // receiver of the early blocks' replies for the length of this call
    int expected = 0;
    int confirmed = 0;
    bool lastWritten = false;
    // All blocks but the last go out asynchronously and each confirmed reply raises confirmed; the
    // last is sent through call() and its reply checked at once. The callback always returns true,
    // so a failed last block does not abort the loop but leaves lastWritten false.
    const bool sent = sendFileBlocks(service, name, data, [&](const QByteArray& payload, int, int length, bool last) {
        if (last) {
            QByteArray reply;
            lastWritten = call(dev, service, CmdCode::WriteFile, payload, reply) && blockWritten(reply, length);
            return true;
        }
        ++expected;
        service->sendCommandAsync(dev, CmdCode::WriteFile, payload, &scope,
                                  [&confirmed, length](const RpcHeader&, const QByteArray& reply) {
                                      if (blockWritten(reply, length))
                                          ++confirmed;
                                  });
        return true;
    });
    if (service)
        service->clearAsyncPool(&scope);
    // The machine answers in order, so every earlier reply has arrived with the last one.
    return sent && lastWritten && confirmed == expected;
}

int RemCmd::runCommand(QIODevice* dev, RpcService* service, const QString& text)
{
    QByteArray reply;
    // -1 when no answer comes; otherwise the integer of the reply.
    if (!call(dev, service, CmdCode::RunCommand, Payload::make(text), reply) || reply.isEmpty())
        return -1;
    return replyInt(reply);
}

QVariant RemCmd::replyVariant(QIODevice* dev, RpcService* service, quint16 code, const QString& key)
{
    QByteArray reply;
    // The reply is read with readPlainVariant, so a list, a map or any other non-plain value gives
    // an invalid QVariant, as does an empty or failed reply.
    if (!call(dev, service, code, Payload::make(key), reply) || reply.isEmpty())
        return QVariant();
    QVariant value;
    Payload::Reader r(reply);
    Payload::readPlainVariant(r, value);
    return r.ok() ? value : QVariant();
}

bool RemCmd::sendVariant(QIODevice* dev, RpcService* service, quint16 code, const QString& key, const QVariant& value)
{
    QByteArray reply;
    // Success means only that a reply arrived; its content is not read.
    return call(dev, service, code, Payload::make(key, value), reply);
}

QVariant RemCmd::getSetting(QIODevice* dev, RpcService* service, const QString& key)
{
    return replyVariant(dev, service, CmdCode::GetSetting, key);
}

bool RemCmd::setSetting(QIODevice* dev, RpcService* service, const QString& key, const QVariant& value)
{
    return sendVariant(dev, service, CmdCode::SetSetting, key, value);
}

QVariant RemCmd::getSettingB(QIODevice* dev, RpcService* service, const QString& key)
{
    return replyVariant(dev, service, CmdCode::GetSettingB, key);
}

bool RemCmd::setSettingB(QIODevice* dev, RpcService* service, const QString& key, const QVariant& value)
{
    return sendVariant(dev, service, CmdCode::SetSettingB, key, value);
}

int RemCmd::slideshowTime(QIODevice* dev, RpcService* service)
{
    QByteArray reply;
    // An empty reply is not refused here; replyInt turns it into 0.
    if (!call(dev, service, CmdCode::SlideshowTime, QByteArray(), reply))
        return 0;
    return replyInt(reply);
}

bool RemCmd::storageInfo(QIODevice* dev, RpcService* service, int* v1, int* v2, int* v3, int* v4)
{
    QByteArray reply;
    if (!call(dev, service, CmdCode::StorageInfo, QByteArray(), reply) || reply.isEmpty())
        return false;
    qint32 v[4] = {0, 0, 0, 0};
    // A short reply leaves the missing values at 0 and still returns true; null pointers skip
    // their value.
    Payload::Reader(reply) >> v[0] >> v[1] >> v[2] >> v[3];
    int* out[4] = {v1, v2, v3, v4};
    for (int i = 0; i < 4; ++i) {
        if (out[i])
            *out[i] = v[i];
    }
    return true;
}

bool RemCmd::recallPreset(QIODevice* dev, RpcService* service, const QString& name, int flag)
{
    QByteArray reply;
    // True only when the call succeeds and the reply's first byte is non-zero.
    return call(dev, service, CmdCode::RecallPreset, Payload::make(name, qint32(flag)), reply) && replyBool(reply);
}

bool RemCmd::storePreset(QIODevice* dev, RpcService* service, const QString& name)
{
    QByteArray reply;
    return call(dev, service, CmdCode::StorePreset, Payload::make(name), reply) && replyBool(reply);
}

QString RemCmd::currentPreset(QIODevice* dev, RpcService* service)
{
    QByteArray reply;
    if (!call(dev, service, CmdCode::CurrentPreset, QByteArray(), reply) || reply.isEmpty())
        return QString();
    QString name;
    Payload::Reader r(reply);
    r >> name;
    return r.ok() ? name : QString();
}

bool RemCmd::queryPair(QIODevice* dev, RpcService* service, quint8 a, quint16 b, quint16* outA, qint32* outB)
{
    QByteArray reply;
    if (!call(dev, service, CmdCode::QueryPair, Payload::make(a, b), reply))
        return false;
    quint16 ra = 0;
    qint32 rb = 0;
    // Fields missing from the reply come out as 0 and true is still returned.
    Payload::Reader(reply) >> ra >> rb;
    if (outA)
        *outA = ra;
    if (outB)
        *outB = rb;
    return true;
}

bool RemCmd::playIndex(QIODevice* dev, RpcService* service, int index, int flag)
{
    QByteArray reply;
    // The leading qint32 selects the form: 0 plays by index, 1 by name, as in playName.
    return call(dev, service, CmdCode::PlayerSelect, Payload::make(qint32(0), qint32(index), qint32(flag)), reply);
}

bool RemCmd::playName(QIODevice* dev, RpcService* service, const QString& name, int flag)
{
    QByteArray reply;
    return call(dev, service, CmdCode::PlayerSelect, Payload::make(qint32(1), name, qint32(flag)), reply);
}

bool RemCmd::playerCommand291(QIODevice* dev, RpcService* service)
{
    // Queued, not waited for: true means the stop was queued.
    return service && service->queueCommand(dev, CmdCode::PlayerStop, QByteArray());
}

bool RemCmd::setRecordFile(QIODevice* dev, RpcService* service, const QString& name, qint8 a, qint8 b)
{
    QByteArray reply;
    return call(dev, service, CmdCode::RecordFile, Payload::make(name, a, b), reply);
}

bool RemCmd::recorderCommand304(QIODevice* dev, RpcService* service)
{
    // Queued like playerCommand291; true means queued only.
    return service && service->queueCommand(dev, CmdCode::RecordStop, QByteArray());
}

bool RemCmd::selectGroup(QIODevice* dev, RpcService* service, int index)
{
    QByteArray reply;
    return call(dev, service, CmdCode::SelectGroup, Payload::make(qint32(index)), reply);
}

bool RemCmd::createGroup(QIODevice* dev, RpcService* service, const QString& name)
{
    QByteArray reply;
    return call(dev, service, CmdCode::CreateGroup, Payload::make(name), reply) && replyBool(reply);
}

bool RemCmd::renameGroup(QIODevice* dev, RpcService* service, int index, const QString& name)
{
    QByteArray reply;
    return call(dev, service, CmdCode::RenameGroup, Payload::make(qint32(index), name), reply) && replyBool(reply);
}

bool RemCmd::deleteGroup(QIODevice* dev, RpcService* service, int index)
{
    QByteArray reply;
    return call(dev, service, CmdCode::DeleteGroup, Payload::make(qint32(index)), reply) && replyBool(reply);
}

int RemCmd::statusPoll(QIODevice* dev, RpcService* service, int value)
{
    QByteArray reply;
    // 0 when the call fails, otherwise the reply's integer through replyInt.
    if (!call(dev, service, CmdCode::StatusPoll, Payload::make(qint32(value)), reply))
        return 0;
    return replyInt(reply);
}

bool RemCmd::renameSong(QIODevice* dev, RpcService* service, int group, int song, const QString& name)
{
    QByteArray reply;
    // Group and song are sent as indexes, followed by the new name.
    return call(dev, service, CmdCode::RenameSong, Payload::make(qint32(group), qint32(song), name), reply) &&
           replyBool(reply);
}

bool RemCmd::saveListToUsb(QIODevice* dev, RpcService* service)
{
    QByteArray reply;
    return call(dev, service, CmdCode::SaveListToUsb, QByteArray(), reply) && replyBool(reply);
}
