#pragma once
// Start-up options of the simulated mixer.

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

struct SimOptions {
    enum class BatteryMode { Auto, Pinned, OnBattery, Unsupported };
    // What goes wrong with the streamer's preview datagrams.
    enum class PreviewFault { None, Drop, Duplicate, Reorder, Oversize, Corrupt, Stop };

    QString model = QStringLiteral("compact-d");  // compact-d, compact-ed or grande
    bool mixer = true;                             // false: an Orvo streamer alone
    bool streamer = false;                         // an Orvo streamer on the same host
    QString dataDir;                               // empty: the per-user data folder
    QString mapFile;                               // empty: the model's map in the resource folder
    QString resDir;                                // empty: $CORVID_RES or the panel's folder next to the program
    quint16 port = 2304;                           // 0: any free port (printed on start)
    QString name;                                  // empty: mixerName of presets.ini, else "Vexa"
    QString serial = QStringLiteral("SIM0001");
    qint32 version = 0x010500;                     // the machine's software version (v1.5)
    bool dspVersionSet = false;
    qint32 dspVersion = 0;                         // default: the map's version
    bool extraSet = false;
    qint16 extra = 0;                              // default: by model
    quint32 seed = 1;
    bool verbose = false;
    QString password = QStringLiteral("574209");   // used while presets.ini has no accessPwd
    BatteryMode battery = BatteryMode::Auto;
    int batteryLevel = 80;
    int slideshowTime = 0;
    int storageTotalMb = 7450;
    int songs = 0;                                 // songs the internal memory holds at least
    bool usb = true;                               // a USB stick is plugged in at start

    // The Orvo streamer.
    qint32 streamerVersion = 0x010203;             // its software version (v1.2.3)
    QString streamerSerial = QStringLiteral("ORVO0001");
    int cameras = 4;                               // 1 to 16
    int fps = 25;                                  // preview frames per second, 1 to 60
    QSize previewSize = QSize(640, 360);           // preview picture size
    PreviewFault previewFault = PreviewFault::None;

    // Faults.
    bool refusePassword = false;
    QHash<int, int> delayMs;   // reply delay per command code
    QList<int> dropCodes;      // codes never answered
    QList<int> refuseCodes;    // codes answered with an empty reply ("not done")
    int closeAfter = 0;        // close each connection after answering this many requests (0: never)
    int garbage = 0;           // stray bytes written before every frame sent
    qint32 status = 0;         // reply of the status poll

    // Type name announced in the descriptor ("Vexa Compact-D" ...); empty for an unknown model.
    QString typeName() const;
    // The map file name of the model ("dsp1.pmd" or "dspgrande.pmd").
    QString defaultMapName() const;
    qint16 defaultExtra() const;

    // Parses the arguments (without the program name).  False with *error set on bad input;
    // *help set when --help was given.
    bool parse(const QStringList& args, QString* error, bool* help);
    static QString helpText();
    // "none", "drop" ... and back; false for an unknown name.
    static bool previewFaultFromName(const QString& name, PreviewFault* fault);
    static QString previewFaultName(PreviewFault fault);
};
