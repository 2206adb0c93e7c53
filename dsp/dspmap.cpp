// The map loader: turns a DSP map file into the block tree of a container.

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "panel/prompter.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

// Packs major << 16 | minor << 8 | patch: "2.5.1" gives 131072 + 1280 + 1 = 132353. Fewer than two
// parts gives 0, a non-numeric part counts as 0 through toInt, and parts after the third are
// ignored.
quint32 parseMapVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return 0;
    // Parts are deliberately not masked: the machine computes its numbers the same way.
    quint32 v = (quint32(parts.at(0).toInt()) << 16) | (quint32(parts.at(1).toInt()) << 8);
    if (parts.size() > 2)
        v |= quint32(parts.at(2).toInt());
    return v;
}

// Builds the tree line by line under m_parent, which group and grouprep move down and endgroup
// moves back up. A grouprep remembers the file position after its own line, and the matching
// endgroup seeks back there for each further copy, so repeated groups rely on a seekable device.
class DspMapLoader {
public:
    explicit DspMapLoader(DspParContainer* container) : m_container(container), m_parent(container) {}

    void load(QIODevice* device);

private:
    void execute(const QString& command, const QStringList& args);
    DspPar* newGroup(quint16 id, const QString& name);
    void newBlock(DspPar* block, const QStringList& args);
    void endGroup();
    void grouprep(const QStringList& args);

    // Whether another object fits the map's budget (logged once when it no longer does).
    bool roomForObject();

    DspParContainer* m_container;
    QObject* m_parent;
    QIODevice* m_file = nullptr;
    int m_depth = 0;
    // Objects counted against mapLimits().objects during this one load.
    int m_objects = 0;
    bool m_full = false;
    // The active repetition (count 0: none).
    int m_count = 0;
    // Copy number of the active repetition, substituted for @ in arguments and used in ids.
    int m_index = 0;
    int m_stride = 0;
    quint16 m_base = 0;
    // Group name with its @ still in place, renamed for each copy.
    QString m_template;
    qint64 m_restart = 0;
    // Depth of the repeating group, so endgroups of plain groups nested inside it only pop.
    int m_repDepth = 0;
};

void DspMapLoader::load(QIODevice* device)
{
    m_container->m_program = QStringLiteral("undefined");
    m_container->m_version = 0;
    m_file = device;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int lines = 0;
    while (!m_file->atEnd()) {
        // Repetitions read lines again: the count of lines read bounds the time a map takes.
        if (m_full)
            break;
        if (++lines > m_container->mapLimits().lines) {
            qCDebug(lcDsp, "Vexa map: more than %d lines, the rest is ignored", m_container->mapLimits().lines);
            break;
        }
        // At most 2047 bytes (readLine's limit counts a terminating byte); the rest of a
        // longer line is read as the next line.
        const QByteArray line = m_file->readLine(2048);
        // Blank lines still carry their line ending and are dropped by the empty-split check
        // below; an empty read means end of data or an error.
        if (line.isEmpty())
            break;
        // Bytes are taken as Latin-1 and split on any whitespace run: "vol  12 Main" gives command
        // vol with arguments 12 and Main.
        QStringList words = QString::fromLatin1(line).split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString command = words.takeFirst();
        // Every @ in the arguments becomes the copy index, so Mic@ reads Mic2 in copy 2; the
        // command word is never substituted.
        if (m_count != 0) {
            const QString index = QString::number(m_index);
            for (QString& w : words)
                w.replace(QLatin1Char('@'), index);
        }
        execute(command, words);
    }
}

bool DspMapLoader::roomForObject()
{
    if (m_objects < m_container->mapLimits().objects) {
        ++m_objects;
        return true;
    }
    qCDebug(lcDsp, "Vexa map: more than %d objects, the rest is ignored", m_container->mapLimits().objects);
    // Ends the whole load rather than just this object, because load checks the flag before each
    // line.
    m_full = true;
    return false;
}

// Groups are plain DspPar objects owned through QObject parentage by m_parent; registerPar stores
// them by id in a QHash, where a later object with the same id replaces the entry.
DspPar* DspMapLoader::newGroup(quint16 id, const QString& name)
{
    auto* group = new DspPar(m_parent);
    group->setId(id);
    group->setObjectName(name);
    m_container->registerPar(group);
    return group;
}

// The id is the first argument plus stride times copy, cut to 16 bits: id 100, stride 16, copy 3
// gives 148; a missing or non-numeric id counts as 0. setMapArgs comes last so the block already
// has its final id and name.
void DspMapLoader::newBlock(DspPar* block, const QStringList& args)
{
    // In 16 bits, as the machine computes it (unsigned, so no stride can overflow).
    block->setId(quint16(quint32(args.value(0).toInt()) + quint32(m_stride) * quint32(m_index)));
    block->setObjectName(args.value(1));
    m_container->registerPar(block);
    block->setMapArgs(args);
}

// Arguments are id, name, count, stride. The copy-0 group always opens, with @ in its name turned
// into 0. A count above mapLimits().repetitions is cut to that limit and a negative one becomes 1;
// a zero, missing or non-numeric count opens a plain group that does not repeat.
void DspMapLoader::grouprep(const QStringList& args)
{
    ++m_depth;
    const quint16 id = quint16(args.value(0).toInt());
    QString name = args.value(1);
    bool ok = false;
    int count = args.value(2).toInt(&ok);
    DspPar* group = newGroup(id, name.replace(QLatin1Char('@'), QLatin1Char('0')));
    if (args.size() >= 4 && ok && count != 0) {
        if (count < 0 || count > m_container->mapLimits().repetitions) {
            qCDebug(lcDsp, "Vexa map: grouprep count %d capped at %d", count, m_container->mapLimits().repetitions);
            count = count < 0 ? 1 : m_container->mapLimits().repetitions;
        }
        m_count = count;
        m_base = id;
        m_stride = args.at(3).toInt();
        // Each later copy re-reads the lines from just after this grouprep line.
        m_restart = m_file->pos();
        // args.at(1) still holds the @, since the replace above worked on a copy of the name.
        m_template = args.at(1);
        m_index = 0;
        m_repDepth = m_depth;
    } else {
        qCDebug(lcDsp, "Vexa map: invalid grouprep");
        if (args.size() >= 4) {
            m_count = 0;
            m_index = 0;
            m_stride = 0;
        }
    }
    m_parent = group;
}

// With count 3, stride 16 and base 200, the first closing endgroup opens copy 1 with id 216 and
// rewinds, the second opens copy 2 with id 232, and the third ends the repetition.
void DspMapLoader::endGroup()
{
    if (m_count != 0 && m_depth == m_repDepth) {
        ++m_index;
        m_parent = m_parent->parent();
        if (m_index < m_count) {
            QString name = m_template;
            DspPar* copy = newGroup(quint16(quint32(m_stride) * quint32(m_index) + m_base),
                                    name.replace(QLatin1Char('@'), QString::number(m_index)));
            m_file->seek(m_restart);
            // Depth stays unchanged: the new copy opens at the same depth the previous copy
            // closed.
            m_parent = copy;
        } else {
            --m_depth;
            m_count = 0;
            m_index = 0;
            m_stride = 0;
        }
        return;
    }
    // An unmatched endgroup is ignored, so m_parent never climbs above the container.
    if (m_depth < 1) {
        qCDebug(lcDsp, "Vexa map: invalid endgroup");
        return;
    }
    --m_depth;
    m_parent = m_parent->parent();
}

void DspMapLoader::execute(const QString& command, const QStringList& args)
{
    // The commands that build an object, and an endgroup that makes the next copy of a group.
    static const QStringList building{"group", "grouprep", "name",   "vol",    "gain",         "peq",    "lim", "deess",
                                      "frshift", "delay",  "matrix", "automix", "automixShare", "ducker", "read"};
    // True exactly when endGroup will open another copy (m_index + 1 < m_count is its own test
    // after the increment), so each copy counts against the object budget like a group.
    const bool copies = command == QLatin1String("endgroup") && m_count != 0 && m_depth == m_repDepth
                        && m_index + 1 < m_count;
    if ((copies || building.contains(command)) && !roomForObject())
        return;
    if (command == QLatin1String("program")) {
        m_container->m_program = args.join(QLatin1Char(' '));
    } else if (command == QLatin1String("ver")) {
        m_container->m_version = parseMapVersion(args.join(QLatin1Char(' ')));
    } else if (command == QLatin1String("group")) {
        ++m_depth;
        m_parent = newGroup(quint16(args.value(0).toInt()), args.value(1));
    } else if (command == QLatin1String("grouprep")) {
        grouprep(args);
    } else if (command == QLatin1String("endgroup")) {
        endGroup();
    } else if (command == QLatin1String("name")) {
        newBlock(new DspParName(m_parent), args);
    } else if (command == QLatin1String("vol")) {
        newBlock(new DspParVolume(m_parent), args);
    } else if (command == QLatin1String("gain")) {
        newBlock(new DspParGain(m_parent), args);
    } else if (command == QLatin1String("peq")) {
        newBlock(new DspParPeq(m_parent), args);
    } else if (command == QLatin1String("lim")) {
        newBlock(new DspParLimiter(m_parent), args);
    } else if (command == QLatin1String("deess")) {
        newBlock(new DspParDeesser(m_parent), args);
    } else if (command == QLatin1String("frshift")) {
        newBlock(new DspParFrshift(m_parent), args);
    } else if (command == QLatin1String("delay")) {
        newBlock(new DspParDelay(m_parent), args);
    } else if (command == QLatin1String("matrix")) {
        newBlock(new DspParMatrix(m_parent), args);
    } else if (command == QLatin1String("automix")) {
        newBlock(new DspParAutomix(m_parent), args);
    } else if (command == QLatin1String("automixShare")) {
        newBlock(new DspParAutomixShare(m_parent), args);
    } else if (command == QLatin1String("ducker")) {
        newBlock(new DspParDucker(m_parent), args);
    } else if (command == QLatin1String("read")) {
        auto* readback = new DspParReadback(m_parent);
        newBlock(readback, args);
        // Started only after newBlock, once the block has its id and map arguments.
        readback->startPolling();
    } else {
        qCDebug(lcDsp, "Vexa map unknown command: %s", qPrintable(command));
    }
}

// Program and version are reset before opening, so a failed open leaves the defaults. The message
// goes to a dialog only in a widget application, since the qobject_cast fails for a plain
// QCoreApplication, and to the log otherwise. True means only that the file opened.
bool DspParContainer::loadMap(const QString& fileName)
{
    m_program = QStringLiteral("undefined");
    m_version = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = QCoreApplication::translate("DspParContainer", "Cannot load map data file %1").arg(fileName);
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            Prompter::critical(nullptr, QCoreApplication::translate("DspParContainer", "Vexa Map Load"), text);
        else
            qCDebug(lcDsp, "Cannot load map data file %s", qPrintable(fileName));
        return false;
    }
    loadMap(&file);
    return true;
}

void DspParContainer::loadMap(QIODevice* device)
{
    // A fresh loader per call: depth, object count and repetition start from zero, and new objects
    // join whatever the container already holds.
    DspMapLoader loader(this);
    loader.load(device);
}
