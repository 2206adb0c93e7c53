#pragma once
// How the media screens talk to the connected mixer: through the process context's RPC
// service and machine socket.  Without a connected mixer every call fails quietly.

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

class DspParContainer;
class DspParVolume;
class QAbstractButton;
class QDoubleSpinBox;
class DoubleSlider;
class StreamSettings;

namespace MediaLink {

// Synchronous call; false when it failed (no mixer, timeout, closed link).
bool call(quint16 code, const QByteArray& request, QByteArray* reply = nullptr);
// Synchronous call answered with a success byte (an empty reply or a failed call is false).
bool callBool(quint16 code, const QByteArray& request);
// Asynchronous request whose reply is not needed.
void send(quint16 code, const QByteArray& request = QByteArray());
// Asynchronous request; the reply payload goes to handler unless receiver is gone first.
void request(quint16 code, const QByteArray& request, QObject* receiver,
             std::function<void(const QByteArray&)> handler);
bool connected();

// Registers a notification handler for receiver (the payload is handed over); unregister
// it in receiver's destructor.
void listen(quint16 code, QObject* receiver, std::function<void(const QByteArray&)> handler);
void unlisten(quint16 code);
// Forgets every asynchronous reply still due to receiver.
void forget(QObject* receiver);

DspParContainer* container();
// The block with that slash-separated path in the connected mixer's model, or null.
template <class T>
T* block(const QString& path);
QObject* findBlock(const QString& path);

// The options text of the quick control bound to the block with that id ("nomute",
// "vol6" ...); empty when no quick control refers to it.
QString quickControlOptions(quint16 id);

// A player volume strip: fader, value field (0.5 dB steps), plus and minus buttons and
// a mute button (any may be null).  With range not 0 the fader spans +/-range around the
// level it had.  Returns false, and hides the strip's widgets, without a block.
bool bindVolumeStrip(DspParVolume* volume, DoubleSlider* slider, QDoubleSpinBox* box, QAbstractButton* plus,
                     QAbstractButton* minus, QAbstractButton* mute, double range);

}  // namespace MediaLink

template <class T>
T* MediaLink::block(const QString& path)
{
    return qobject_cast<T*>(findBlock(path));
}
