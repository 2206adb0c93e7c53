#pragma once
// The mirror of the mixer's processing blocks: DspPar is one block (or a named group of
// blocks), DspParContainer the root of the tree, the id registry and the link to the
// machine (read 262, write 263, change notification 264).

#include <QDataStream>
#include <QDialog>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcDsp)

struct RpcHeader;
class DspParContainer;

namespace DspCmd {
constexpr quint16 Read = 262;    // request a block; the reply carries its full data
constexpr quint16 Write = 263;   // send a block (or one element of it)
constexpr quint16 Notify = 264;  // the machine reports a changed block
}

// Stream settings shared by every block message.
constexpr int DspStreamVersion = QDataStream::Qt_5_4;

// Applies block data that decodeData() read; a no-op when there is nothing to apply.
using DspApply = std::function<void()>;

// The most elements (bands, crosspoints, channels) of elementBytes each that one block
// message can carry after headerBytes of fixed data: a frame's payload holds 65535 bytes,
// two of them the block id.
int dspMaxElements(int headerBytes, int elementBytes);

class DspPar;
// The element count a block takes from its map line: at most frameMax (what one message
// carries) and at most what is left of the map's budget of elements; 0 or less for a
// requested count of 0 or less.  Cuts are logged.
int dspMapCount(DspPar* block, qint64 requested, int frameMax);

// Builds the editor dialog of a block.  The editor registers one per dialog kind so the
// model needs no knowledge of the screens: "gain" (DspParGain), "limiter", "deesser",
// "automix", "peq", "copy" (run modally for an equaliser), "matrix", "delay", "frshift".
// A block opens its dialog modally with the dialog parent set by setDialogParent().
using DspDialogFactory = std::function<QDialog*(QObject* block, QWidget* parent)>;

class DspPar : public QObject {
    Q_OBJECT
public:
    explicit DspPar(QObject* parent = nullptr);

    quint16 id() const { return m_id; }
    void setId(quint16 id) { m_id = id; }

    virtual void storeCfg(QSettings& settings, const QString& prefix);
    virtual void loadCfg(QSettings& settings, const QString& prefix);
    virtual void writeData(QDataStream& out, int index);
    // Reads the block's data and applies it, but only when all of it was there and valid:
    // a short or corrupt message changes nothing.  Blocks override decodeData(), which the
    // container also uses for the machine's messages.
    virtual void readData(QDataStream& in);
    // Reads the block's data into temporaries, changing nothing; the result applies them.
    // A value the block cannot use (a double that is not finite, an index that cannot
    // be) marks the stream corrupt.  A group decodes all its children before any applies.
    virtual DspApply decodeData(QDataStream& in);
    // Lets a block read its map arguments (argument 0 is the id, 1 the object name).
    virtual void setMapArgs(const QStringList& args);

    // The full data of the block (the reply to a read request) and its application.
    QByteArray data();
    void applyData(const QByteArray& data);

    bool hasParChildren() const;
    bool noSave() const { return property("nosave").toBool(); }

    // The group-level sibling of this block with that object name and class.
    template <class T>
    T* sibling(const QString& name) const
    {
        if (!parent())
            return nullptr;
        return parent()->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }

    // Editor dialogs: the factory per kind and the parent every dialog gets (the main window).
    static void registerDialogFactory(const QString& kind, DspDialogFactory factory);
    static void unregisterDialogFactory(const QString& kind);
    static void setDialogParent(QWidget* parent);
    static QWidget* dialogParent();

protected:
    // Send this block (no-op without a container or connection).
    void sync(int index = -1);
    // Title base + " - " + the channel's name, or base alone without a sibling "Name".
    QString dialogTitle(const QString& base) const;
    // Shows the open dialog or creates one through the factory of kind, titled title (an
    // empty title leaves the dialog's own); closeSlot (a SLOT() string) runs when the
    // dialog is destroyed.
    void openDialog(QPointer<QDialog>& dialog, const QString& kind, const QString& title, const char* closeSlot);
    // Runs the dialog of kind modally for this block (nothing without a factory).
    void execDialog(const QString& kind);
    // The block of the same name and class in the next or previous channel, wrapping around;
    // null (after the debug text "no other") when there is none.  The channels are the
    // groups beside this block's group that share its name but for the numbers (Mic0 to
    // Mic11); a block outside any group steps through the blocks beside it named alike.
    DspPar* navigationTarget(bool next);
    // Opens the target's dialog through its slot openSlot (a method name) and closes ours.
    void navigate(bool next, QPointer<QDialog>& dialog, const char* openSlot);

private:
    quint16 m_id = 0;
};

class DspParContainer : public QObject {
    Q_OBJECT
public:
    explicit DspParContainer(QObject* parent = nullptr);
    ~DspParContainer() override;

    void registerPar(DspPar* par);
    DspPar* findPar(quint16 id) const { return m_registry.value(id, nullptr); }
    DspPar* findParAfter(quint16 id, quint16 step) const { return findPar(quint16(id + step)); }
    DspPar* findParBefore(quint16 id, quint16 step) const { return findPar(quint16(id - step)); }
    DspPar* firstParOf(quint16 id, quint16 div, quint16 mod) const;
    DspPar* lastParOf(quint16 id, quint16 div, quint16 mod) const;
    int registeredCount() const { return m_registry.size(); }
    // Stops the 125 ms polling of every readback block (for a process that is the machine
    // itself and sets the meter values, such as the simulator).
    void stopPolling();

    void syncToServer(DspPar* par, int index);
    void copyData(DspPar* source, DspPar* target, const QStringList& exclude);
    bool loadMap(const QString& fileName);
    // Loads map text from an open device (the map file, or text held in memory).
    void loadMap(QIODevice* device);

    const QStringList& exclusionList() const { return m_exclude; }
    bool isExcluded(const QObject* obj) const { return !m_exclude.isEmpty() && m_exclude.contains(obj->objectName()); }
    bool isApplying() const { return m_applying; }
    bool nosaveOnly() const { return m_nosaveOnly; }
    QString programName() const { return m_program; }
    quint32 mapVersion() const { return m_version; }

    // What a map may build, so that no map can exhaust the panel: objects (one per id),
    // elements (bands, crosspoints, channels) of all blocks together, repetitions of one
    // group, lines read (repetitions read lines again).
    struct MapLimits {
        int objects = 65536;
        int elements = 262144;
        int repetitions = 1000;
        int lines = 100000;
    };
    const MapLimits& mapLimits() const { return m_limits; }
    void setMapLimits(const MapLimits& limits) { m_limits = limits; }
    // Takes up to n elements from the budget of the map being loaded; the number granted.
    int takeMapElements(int n);

    // Receivers of the machine's messages.
    void readReply(const RpcHeader& header, const QByteArray& payload);
    bool dspNotify(const RpcHeader& header, const QByteArray& payload, QByteArray& reply);

    // Whether a child is loaded by loadCfg under the current nosave-only setting.
    bool shouldLoad(const DspPar* par) const;

public slots:
    void syncFromServer(const DspPar* par);
    void syncFromServer() { syncFromServer(nullptr); }
    void syncToServer();
    void storeCfg(QSettings& settings);
    void loadCfg(QSettings& settings, bool nosaveOnly);
    void loadCfg(QSettings& settings) { loadCfg(settings, false); }

private:
    friend class DspMapLoader;
    void apply(const QByteArray& payload, bool guarded);

    QHash<quint16, DspPar*> m_registry;
    QStringList m_exclude;
    bool m_applying = false;
    QString m_program = QStringLiteral("undefined");
    quint32 m_version = 0;
    bool m_nosaveOnly = false;
    MapLimits m_limits;
    int m_mapElements = 0;  // elements the loaded maps have built
};

// The nearest container at or above obj.
DspParContainer* parContainer(QObject* obj);
// Resolves "Bus/Bus2/Peq" below root, matching each component among direct children.
DspPar* findParPath(QObject* root, const QString& path);

// The parsed form of a map version text ("2.1.3").
quint32 parseMapVersion(const QString& text);
