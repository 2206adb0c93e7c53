// The machine's recorder: 303 starts a recording (or chooses where the next one goes),
// 304 stops it, 305 reports its state, notified as 306 every second while recording.  A
// recording is a WAV file whose length is the time recorded.  While the streamer streams
// the recorder refuses to start.

#include "link/cmdcodes.h"
#include "link/payload.h"
#include "sim/simmachine.h"
#include "sim/simmedia.h"
#include "sim/simregistry.h"

#include <QFileInfo>

RecorderStatusRecord SimMedia::recorderStatus() const
{
    RecorderStatusRecord r;
    // A running recording reports the destination it started with; otherwise the destination
    // chosen for the next one is shown.
    const bool usb = recording() ? m_rec.usb : m_recordToUsb;
    r.state = recording() ? RecorderStatusRecord::Recording : RecorderStatusRecord::Idle;
    // Media counts as present whenever the destination is internal; for USB it follows whether a
    // stick is present.
    r.mediaPresent = !usb || m_usb ? 1 : 0;
    r.file = songFile(recording() ? m_rec.path : m_rec.lastFile);
    // Reported time is the milliseconds since the recording started, or 0 while idle.
    r.time = recording() ? qint32(m_machine->elapsedMs() - m_rec.startedAt) : 0;
    r.destination = usb ? 1 : 0;
    r.selectable = 1;
    return r;
}

void SimMedia::record(const QString& name, bool start, bool usb)
{
    // A request with start 0, or any request while recording, only chooses the destination; during
    // a recording even that is ignored, and the state is saved only when the choice really
    // changes.
    if (!start || recording()) {
        // Choosing the destination; a running recording keeps its own.
        if (!recording() && m_recordToUsb != usb) {
            m_recordToUsb = usb;
            scheduleSave();
        }
        m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
        return;
    }
    // The destination is remembered even when the start is refused below.
    m_recordToUsb = usb;
    if (m_machine->isStreaming()) {
        RecorderStatusRecord refused = recorderStatus();
        refused.state = RecorderStatusRecord::RefusedStreaming;
        m_machine->notifyAll(CmdCode::RecorderStatusN, refused.encode());
        m_machine->log(QStringLiteral("record refused: streaming"));
        return;
    }
    // A USB recording without a stick does not start; the notified status shows Idle with
    // mediaPresent 0.
    if (usb && !m_usb) {
        m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
        return;
    }
    const QString folder = usb ? QStringLiteral("usb") : QStringLiteral("recordings");
    m_dir.mkpath(folder);
    QString base = plainName(name);
    // The extension is dropped case-insensitively, so "Mass.WAV" becomes "Mass" and gets ".wav"
    // again below.
    if (base.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        base.chop(4);
    // With no usable name the first free number is taken: if REC0001.wav and REC0002.wav exist,
    // the new base is REC0003, always four digits with leading zeros.
    if (base.isEmpty()) {
        int n = 1;
        while (m_dir.exists(QStringLiteral("%1/REC%2.wav").arg(folder).arg(n, 4, 10, QLatin1Char('0'))))
            ++n;
        base = QStringLiteral("REC%1").arg(n, 4, 10, QLatin1Char('0'));
    }
    m_rec.path = uniquePath(folder, base, QStringLiteral(".wav"));
    m_rec.file.setFileName(m_dir.filePath(m_rec.path));
    // When the file cannot be created nothing of m_rec except the path and file name is set, and
    // the status notification tells the panels.
    if (!m_rec.file.open(QIODevice::WriteOnly)) {
        m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
        return;
    }
    // The header carries length 0 for now; finishRecording seeks back and rewrites it with the
    // real size.
    m_rec.file.write(wavHeader(0));  // completed when the recording ends
    m_rec.usb = usb;
    m_rec.samples = 0;
    // startedAt is taken after the header is written, so the sample count and the reported time
    // both start from zero here.
    m_rec.startedAt = m_machine->elapsedMs();
    m_rec.timer.start(RecordTickMs);
    m_machine->log(QStringLiteral("record %1").arg(m_rec.path));
    m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
}

void SimMedia::appendSamples(qint64 untilMs)
{
    // Converts elapsed milliseconds into the frame count the file should hold; at a rate of 48000,
    // 1500 ms gives 72000 frames.
    const qint64 frames = untilMs * WavRate / 1000;
    // Repeated calls for the same or an earlier time write nothing, so the file length never runs
    // ahead of or behind the clock.
    if (frames <= m_rec.samples)
        return;
    // The tone is continued from the current sample position, so successive blocks join without a
    // jump.
    writeTone(&m_rec.file, m_rec.samples, frames - m_rec.samples);
    m_rec.samples = frames;
}

void SimMedia::recordTick()
{
    // A tick that arrives after the recording ended does nothing.
    if (!recording())
        return;
    appendSamples(m_machine->elapsedMs() - m_rec.startedAt);
    m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
}

void SimMedia::finishRecording()
{
    m_rec.timer.stop();
    // While the machine shuts down its clock is gone: what was written stays.
    if (m_machine)
        appendSamples(m_machine->elapsedMs() - m_rec.startedAt);
    m_rec.file.seek(0);
    // Four bytes per frame are counted in the data size written into the final header.
    m_rec.file.write(wavHeader(quint32(m_rec.samples * 4)));
    m_rec.file.close();
    m_rec.lastFile = m_rec.path;
    // Any entry held in m_durations for this path is dropped, since the file's length has just
    // changed.
    m_durations.remove(m_rec.path);
}

void SimMedia::stopRecording()
{
    // Stopping while idle writes nothing but still notifies the current status.
    if (recording()) {
        finishRecording();
        // The logged length is derived from the frames written: 72000 frames at 48000 give 1500
        // ms.
        m_machine->log(QStringLiteral("recorded %1 ms to %2").arg(m_rec.samples * 1000 / WavRate).arg(m_rec.lastFile));
        libraryChanged(false);
    }
    m_machine->notifyAll(CmdCode::RecorderStatusN, recorderStatus().encode());
}

QString SimMedia::describeRecorder() const
{
    const RecorderStatusRecord r = recorderStatus();
    return QStringLiteral("state=%1 usb=%2 file=%3 time=%4").arg(r.state).arg(r.destination).arg(r.file).arg(r.time);
}

class SimRecorderCommands : public SimCommandSet {
public:
    explicit SimRecorderCommands(SimMachine* m) : SimCommandSet(m), media(SimMedia::of(m))
    {
        // RecordFile carries the name, a start byte and a destination byte (non-zero meaning USB);
        // a payload that does not decode is ignored, and the reply stays empty because the outcome
        // arrives as a status notification.
        m->handle(CmdCode::RecordFile, [this](const RpcHeader&, const QByteArray& p, QByteArray&) {
            Payload::Reader in(p);
            QString name;
            qint8 start = 0, destination = 0;
            in >> name >> start >> destination;
            if (in.ok())
                media->record(name, start != 0, destination != 0);
            return true;
        });
        m->handle(CmdCode::RecordStop, [this](const RpcHeader&, const QByteArray&, QByteArray&) {
            media->stopRecording();
            return true;
        });
        m->handle(CmdCode::RecorderStatus, [this](const RpcHeader&, const QByteArray&, QByteArray& r) {
            r = media->recorderStatus().encode();
            return true;
        });
    }

private:
    SimMedia* media;
};

SIM_COMMAND_SET(SimRecorderCommands)
