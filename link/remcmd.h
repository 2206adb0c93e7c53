#pragma once
// Typed machine commands: each encodes one request, calls the RpcService and decodes the
// reply into plain values.  Stateless; the socket and the service are arguments.  A call
// that fails (no device, timeout, closed link) yields the failure value stated per function.

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <functional>

class RpcService;

Q_DECLARE_LOGGING_CATEGORY(lcRemCmd)

class RemCmd {
public:
    static constexpr int FileBlock = 512;    // bytes per file block, both directions
    static constexpr int ImageWidth = 240;
    static constexpr int ImageHeight = 135;
    static constexpr int ImageRow = ImageWidth * 4;  // bytes per image row

    // Reply conventions: an empty reply is false / 0; otherwise the first byte as a signed
    // 8-bit value (true when not 0) / a signed 32-bit integer.
    static bool replyBool(const QByteArray& reply);
    static int replyInt(const QByteArray& reply);

    // Largest content readFile collects unless the caller sets a lower limit; a QByteArray
    // holds a little less than 2 GiB.
    static constexpr qint64 MaxFileSize = 0x7F000000;
    // Limit for the machine's small settings tables (presets.ini).
    static constexpr qint64 MaxSettingsFile = 1 << 20;

    // Files (code 2 to read, 3 to write).
    // Whole file content in 512-byte blocks; an empty array on any error, and for a file
    // that the peer announces larger than maxSize (refused before anything is collected).
    static QByteArray readFile(QIODevice* dev, RpcService* service, const QString& name,
                               qint64 maxSize = MaxFileSize);
    // True when the file exists and is not empty.
    static bool fileExists(QIODevice* dev, RpcService* service, const QString& name);
    // A 240 x 135 image read row by row; rows that could not be read stay black.
    static QImage readImage(QIODevice* dev, RpcService* service, const QString& name);
    // Queues the content in 512-byte blocks (the first creates or truncates the file) and
    // reports progress through the service's slowData.  Replies are not examined; false
    // when a block could not be sent.
    static bool writeFile(QIODevice* dev, RpcService* service, const QString& name, const QByteArray& data);
    // The same blocks, then waits for the machine's answers: true only when every block was
    // answered with all of its bytes written.  The blocks go out without waiting for each
    // other; the last one is a synchronous call, and the link answers in order.
    static bool writeFileChecked(QIODevice* dev, RpcService* service, const QString& name, const QByteArray& data);

    // The command's exit status; -1 when the call fails or the reply is empty.
    static int runCommand(QIODevice* dev, RpcService* service, const QString& text);
    // An invalid variant when the call fails or the reply is empty.
    static QVariant getSetting(QIODevice* dev, RpcService* service, const QString& key);
    static bool setSetting(QIODevice* dev, RpcService* service, const QString& key, const QVariant& value);
    static QVariant getSettingB(QIODevice* dev, RpcService* service, const QString& key);
    static bool setSettingB(QIODevice* dev, RpcService* service, const QString& key, const QVariant& value);
    static int slideshowTime(QIODevice* dev, RpcService* service);
    // True when the call succeeds and the reply is not empty; the four numbers go to the
    // outputs that are given.
    static bool storageInfo(QIODevice* dev, RpcService* service, int* v1 = nullptr, int* v2 = nullptr,
                            int* v3 = nullptr, int* v4 = nullptr);

    // Presets.
    static bool recallPreset(QIODevice* dev, RpcService* service, const QString& name, int flag);
    static bool storePreset(QIODevice* dev, RpcService* service, const QString& name);
    // A null string when the call fails or the reply is empty.
    static QString currentPreset(QIODevice* dev, RpcService* service);
    // Call success; the two reply values go to the outputs that are given.
    static bool queryPair(QIODevice* dev, RpcService* service, quint8 a, quint16 b, quint16* outA = nullptr,
                          qint32* outB = nullptr);

    // Player, library and recorder.  Functions returning call success ignore the reply.
    static bool playIndex(QIODevice* dev, RpcService* service, int index, int flag);
    static bool playName(QIODevice* dev, RpcService* service, const QString& name, int flag);
    static bool playerCommand291(QIODevice* dev, RpcService* service);    // async
    static bool setRecordFile(QIODevice* dev, RpcService* service, const QString& name, qint8 a, qint8 b);
    static bool recorderCommand304(QIODevice* dev, RpcService* service);  // async
    static bool selectGroup(QIODevice* dev, RpcService* service, int index);
    static bool createGroup(QIODevice* dev, RpcService* service, const QString& name);
    static bool renameGroup(QIODevice* dev, RpcService* service, int index, const QString& name);
    static bool deleteGroup(QIODevice* dev, RpcService* service, int index);
    // Reply number, 0 when the call fails.
    static int statusPoll(QIODevice* dev, RpcService* service, int value = -1);
    static bool renameSong(QIODevice* dev, RpcService* service, int group, int song, const QString& name);
    static bool saveListToUsb(QIODevice* dev, RpcService* service);

private:
    // Sends the content in 512-byte blocks through send(payload, position, block length,
    // last), with the progress reports of the service; false as soon as send fails.
    static bool sendFileBlocks(RpcService* service, const QString& name, const QByteArray& data,
                               const std::function<bool(const QByteArray&, int, int, bool)>& send);
    // Synchronous call; false when the service is missing or the call fails.
    static bool call(QIODevice* dev, RpcService* service, quint16 code, const QByteArray& request,
                     QByteArray& reply);
    static QVariant replyVariant(QIODevice* dev, RpcService* service, quint16 code, const QString& key);
    static bool sendVariant(QIODevice* dev, RpcService* service, quint16 code, const QString& key,
                            const QVariant& value);
};
