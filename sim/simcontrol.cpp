/*
 * Turns one text command line into a change of the simulated machine and answers with a single
 * line that starts with "ok" or "error". execute splits the line into words and picks a branch by
 * the first word. A branch either stores a value in SimOptions, or calls into the block store,
 * media, presets or machine, or hands streamer commands to streamer. listen attaches a socket
 * notifier to a file descriptor. readInput then collects the bytes, cuts them at newlines, runs
 * each non-empty line through execute and prints each answer to stdout.
 */
#include "simcontrol.h"

#include "sim/simblockstore.h"
#include "sim/simmachine.h"
#include "sim/simmedia.h"
#include "sim/simpresets.h"
#include "sim/simstreamer.h"

#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

SimControl::SimControl(SimMachine* machine, QObject* parent) : QObject(parent), m_machine(machine) {}

// Base 0 follows C literal rules: "0x1F" gives 31, "010" gives 8, and text that is not a number
// makes this return false.
static bool number(const QString& text, int* out)
{
    bool ok = false;
    *out = text.toInt(&ok, 0);
    return ok;
}

QString SimControl::execute(const QString& line)
{
    // Splits only at spaces and drops empty words, so "delay  12  250" yields three words; a tab
    // stays inside a word.
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QStringLiteral("error empty command");
    const QString cmd = w.first();
    SimOptions& o = m_machine->options();
    int a = 0, b = 0;
    const QString usage = QStringLiteral("error usage: ");

    if (cmd == QLatin1String("password")) {
        if (w.size() != 2 || (w[1] != QLatin1String("accept") && w[1] != QLatin1String("refuse")))
            return usage + QStringLiteral("password accept|refuse");
        o.refusePassword = w[1] == QLatin1String("refuse");
    } else if (cmd == QLatin1String("delay")) {
        // The code must be 1 to 0x7FFF and the delay must not be negative; "delay 12 0" removes
        // the entry instead of storing a zero delay.
        if (w.size() != 3 || !number(w[1], &a) || !number(w[2], &b) || a < 1 || a > 0x7FFF || b < 0)
            return usage + QStringLiteral("delay CODE MS");
        if (b == 0)
            o.delayMs.remove(a);
        else
            o.delayMs.insert(a, b);
    } else if (cmd == QLatin1String("drop")) {
        if (w.size() != 3 || !number(w[1], &a) || (w[2] != QLatin1String("on") && w[2] != QLatin1String("off")))
            return usage + QStringLiteral("drop CODE on|off");
        // Removing first keeps at most one copy of a code when "on" is repeated, and "off" for an
        // absent code does nothing.
        o.dropCodes.removeAll(a);
        if (w[2] == QLatin1String("on"))
            o.dropCodes.append(a);
    } else if (cmd == QLatin1String("refuse")) {
        if (w.size() != 3 || !number(w[1], &a) || (w[2] != QLatin1String("on") && w[2] != QLatin1String("off")))
            return usage + QStringLiteral("refuse CODE on|off");
        o.refuseCodes.removeAll(a);
        if (w[2] == QLatin1String("on"))
            o.refuseCodes.append(a);
    } else if (cmd == QLatin1String("close-after")) {
        if (w.size() != 2 || !number(w[1], &a) || a < 0)
            return usage + QStringLiteral("close-after N");
        o.closeAfter = a;
    } else if (cmd == QLatin1String("garbage")) {
        if (w.size() != 2 || !number(w[1], &a) || a < 0 || a > 4096)
            return usage + QStringLiteral("garbage N");
        o.garbage = a;
    } else if (cmd == QLatin1String("status")) {
        // Any integer is accepted here, negative values included.
        if (w.size() != 2 || !number(w[1], &a))
            return usage + QStringLiteral("status N");
        o.status = a;
    } else if (cmd == QLatin1String("battery")) {
        if (w.size() != 2)
            return usage + QStringLiteral("battery auto|LEVEL|battery|unsupported");
        // The keywords are tried before the number, so "battery 0x32" pins the level at 50 and
        // "battery 101" is a usage error.
        if (w[1] == QLatin1String("auto"))
            o.battery = SimOptions::BatteryMode::Auto;
        else if (w[1] == QLatin1String("battery"))
            o.battery = SimOptions::BatteryMode::OnBattery;
        else if (w[1] == QLatin1String("unsupported"))
            o.battery = SimOptions::BatteryMode::Unsupported;
        else if (number(w[1], &a) && a >= 0 && a <= 100) {
            o.battery = SimOptions::BatteryMode::Pinned;
            o.batteryLevel = a;
        } else
            return usage + QStringLiteral("battery auto|LEVEL|battery|unsupported");
    } else if (cmd == QLatin1String("unknown")) {
        if (w.size() != 2 || !number(w[1], &a) || a < 1 || a > 0x7FFF)
            return usage + QStringLiteral("unknown CODE");
        // Answers with the value returned by sendUnknownRequest instead of a plain "ok".
        return QStringLiteral("ok sent=%1").arg(m_machine->sendUnknownRequest(quint16(a)));
    } else if ((cmd == QLatin1String("block") || cmd == QLatin1String("get") || cmd == QLatin1String("talk"))
               && !m_machine->blocks()) {
        // This check has to come before the block, get and talk branches, because they dereference
        // blocks() without testing it.
        return QStringLiteral("error no mixer");
    } else if (cmd == QLatin1String("block")) {
        // The hex is decoded before validation; an empty result, for example from a missing
        // argument or "block 5 zz", is a usage error.
        const QByteArray data = w.size() == 3 ? QByteArray::fromHex(w[2].toLatin1()) : QByteArray();
        if (w.size() != 3 || !number(w[1], &a) || a < 0 || a > 0xFFFF || data.isEmpty())
            return usage + QStringLiteral("block ID HEX");
        if (!m_machine->blocks()->applyWrite(quint16(a), data))
            return QStringLiteral("error no block %1").arg(a);
        // Only after the store accepts the write are all connections notified with command 264,
        // carrying the id and the data in the form it was given.
        m_machine->notifyAll(264, SimBlockStore::envelope(quint16(a), data));
    } else if (cmd == QLatin1String("get")) {
        if (w.size() != 2 || !number(w[1], &a) || a < 0 || a > 0xFFFF)
            return usage + QStringLiteral("get ID");
        if (!m_machine->blocks()->contains(quint16(a)))
            return QStringLiteral("error no block %1").arg(a);
        // The answer is the block's full data as hex after "ok ", for example "get 300" returning
        // "ok 0a0b…".
        return QStringLiteral("ok ") + QString::fromLatin1(m_machine->blocks()->blockData(quint16(a)).toHex());
    } else if (cmd == QLatin1String("talk")) {
        const QStringList modes = {QStringLiteral("off"), QStringLiteral("on"), QStringLiteral("auto")};
        if (w.size() != 3 || !number(w[1], &a) || !modes.contains(w[2]))
            return usage + QStringLiteral("talk MIC on|off|auto");
        // off maps to 0, on maps to 1, and auto maps to -1, which tells forceTalk to go back to
        // the microphone's script.
        const int mode = w[2] == QLatin1String("auto") ? -1 : modes.indexOf(w[2]);
        if (!m_machine->blocks()->forceTalk(a, mode))
            return QStringLiteral("error no microphone %1").arg(a);
    } else if (cmd == QLatin1String("preset")) {
        // An unset preset value yields an empty string, giving "ok " followed by nothing.
        return QStringLiteral("ok ") + m_machine->machineValue(QStringLiteral("currentPreset"), QString()).toString();
    } else if (cmd == QLatin1String("usb")) {
        if (w.size() != 2 || (w[1] != QLatin1String("insert") && w[1] != QLatin1String("remove")))
            return usage + QStringLiteral("usb insert|remove");
        SimMedia::of(m_machine)->setUsbPresent(w[1] == QLatin1String("insert"));
    } else if (cmd == QLatin1String("songs")) {
        // Answers with the count that fillSongs returns, which is not necessarily N.
        if (w.size() != 2 || !number(w[1], &a) || a < 0 || a > MediaLimits::MaxSongs)
            return usage + QStringLiteral("songs N");
        return QStringLiteral("ok songs=%1").arg(SimMedia::of(m_machine)->fillSongs(a));
    } else if (cmd == QLatin1String("break-song")) {
        if (w.size() != 2 || !number(w[1], &a))
            return usage + QStringLiteral("break-song ROW");
        if (!SimMedia::of(m_machine)->breakSong(a))
            return QStringLiteral("error no song %1").arg(a);
    } else if (cmd == QLatin1String("player")) {
        return QStringLiteral("ok ") + SimMedia::of(m_machine)->describePlayer();
    } else if (cmd == QLatin1String("recorder")) {
        return QStringLiteral("ok ") + SimMedia::of(m_machine)->describeRecorder();
    } else if (cmd == QLatin1String("list")) {
        return QStringLiteral("ok ") + SimMedia::of(m_machine)->currentSongNames().join(QLatin1Char('|'));
    } else if (cmd == QLatin1String("store")) {
        if (w.size() != 2)
            return usage + QStringLiteral("store NAME");
        if (!SimPresetOps::store(m_machine, w[1]))
            return QStringLiteral("error cannot store %1").arg(w[1]);
    } else if (cmd == QLatin1String("recall")) {
        if ((w.size() != 2 && w.size() != 3) || (w.size() == 3 && !number(w[2], &a)))
            return usage + QStringLiteral("recall NAME [FLAG]");
        // Without a FLAG argument the recall flag is 1.
        if (!SimPresetOps::recall(m_machine, w[1], w.size() == 3 ? a : 1))
            return QStringLiteral("error no preset %1").arg(w[1]);
    } else if (cmd == QLatin1String("connections")) {
        // Two numbers: all connections first, then the admitted ones.
        return QStringLiteral("ok %1 %2").arg(m_machine->connectionCount()).arg(m_machine->admittedCount());
    } else if (cmd == QLatin1String("streaming")) {
        if (w.size() != 2 || (w[1] != QLatin1String("on") && w[1] != QLatin1String("off")))
            return usage + QStringLiteral("streaming on|off");
        m_machine->setStreaming(w[1] == QLatin1String("on"));
    } else if (cmd == QLatin1String("preview") || cmd == QLatin1String("camera") || cmd == QLatin1String("cameras")
               || cmd == QLatin1String("auto") || cmd == QLatin1String("active") || cmd == QLatin1String("orvo")) {
        // These words go to streamer unchanged, and its answer is returned as it is.
        return streamer(w);
    } else if (cmd == QLatin1String("quit")) {
        // The signal is emitted and the command still falls through to the plain "ok" answer.
        emit quitRequested();
    } else {
        return QStringLiteral("error unknown command %1").arg(cmd);
    }
    // Every branch that does not return early ends here with a bare "ok".
    return QStringLiteral("ok");
}

QString SimControl::streamer(const QStringList& w)
{
    // The streamer is looked up on every call, so a machine without a SimStreamer child answers
    // each of these commands with an error.
    auto* orvo = m_machine->findChild<SimStreamer*>();
    if (!orvo)
        return QStringLiteral("error no streamer");
    const QString cmd = w.first();
    const QString usage = QStringLiteral("error usage: ");
    int a = 0;
    if (cmd == QLatin1String("orvo"))
        return QStringLiteral("ok ") + orvo->describe();
    if (cmd == QLatin1String("preview")) {
        // When FRAMES is omitted, `a` stays 0 and is passed as the frame count.
        SimOptions::PreviewFault fault;
        if (w.size() < 2 || w.size() > 3 || !SimOptions::previewFaultFromName(w[1], &fault)
            || (w.size() == 3 && (!number(w[2], &a) || a < 0)))
            return usage + QStringLiteral("preview none|normal|drop|duplicate|reorder|oversize|corrupt|stop [FRAMES]");
        orvo->setPreviewFault(fault, a);
    } else if (cmd == QLatin1String("camera")) {
        const QStringList states = {QStringLiteral("stop"), QStringLiteral("connecting"), QStringLiteral("ok")};
        const QStringList size = w.size() == 4 ? w[3].split(QLatin1Char('x')) : QStringList();
        // Without a WxH argument the camera reports 1920×1080; "1280x720" is split at 'x' into
        // width 1280 and height 720.
        int width = 1920, height = 1080;
        if ((w.size() != 3 && w.size() != 4) || !number(w[1], &a) || !states.contains(w[2])
            || (w.size() == 4 && (size.size() != 2 || !number(size[0], &width) || !number(size[1], &height))))
            return usage + QStringLiteral("camera I ok|connecting|stop [WxH]");
        // Maps the state by its index in `states`: stop gives 0, connecting gives 1 and ok gives
        // 3.
        const int flags[] = {0, 1, 3};
        if (!orvo->setCamera(a, flags[states.indexOf(w[2])], width, height))
            return QStringLiteral("error no camera %1").arg(a);
    } else if (cmd == QLatin1String("cameras")) {
        if (w.size() != 2 || !number(w[1], &a) || a < 1 || a > Sbox::MaxCameras)
            return usage + QStringLiteral("cameras N (1-16)");
        orvo->setCameraCount(a);
    } else if (cmd == QLatin1String("auto")) {
        if (w.size() != 2 || (w[1] != QLatin1String("on") && w[1] != QLatin1String("off")))
            return usage + QStringLiteral("auto on|off");
        orvo->setAutoSelect(w[1] == QLatin1String("on"));
    } else if (cmd == QLatin1String("active")) {
        // The index is checked against the camera count at this moment, so it must come after any
        // "cameras" change that shrinks the count.
        if (w.size() != 2 || !number(w[1], &a) || a < 0 || a >= orvo->cameraCount())
            return usage + QStringLiteral("active I");
        orvo->setActiveCamera(a);
    }
    return QStringLiteral("ok");
}

void SimControl::listen(int fd)
{
    m_fd = fd;
    // The notifier is a child of this object, and its activation drives readInput whenever the
    // descriptor becomes readable.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimControl::readInput);
}

void SimControl::readInput()
{
    char buf[4096];
    // At most 4096 bytes are read per activation; longer input arrives over several calls.
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n <= 0) {
        // Zero means end of input and a negative value an error; disabling stops the notifier from
        // firing over and over on a descriptor that stays readable.
        m_notifier->setEnabled(false);  // input closed: the machine keeps running
        return;
    }
    // A partial line stays in the buffer until its newline arrives in a later read.
    m_buffer.append(buf, int(n));
    int end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        // Trimming strips a trailing '\r' and surrounding spaces, so lines ending in "\r\n" parse
        // the same.
        const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        const QString answer = execute(line);
        // Flushing after each answer lets a test reading the pipe see each answer as soon as its
        // command has run.
        std::fprintf(stdout, "%s\n", qPrintable(answer));
        std::fflush(stdout);
    }
    // More than 64 KiB without a newline are discarded, which loses that unfinished line.
    if (m_buffer.size() > 65536)
        m_buffer.clear();
}
