/*
 * Three adapters of the same shape that differ only in value type. Each constructor connects the
 * sender's two-argument signal to the adapter's slot, and the adapter's one-argument signal to the
 * receiver's method. It also ties the sender's destruction to the adapter's deleteLater. Being
 * parented to the receiver, the adapter goes away with either end.
 */
#include "widgets/signalfilter.h"

SignalFilterBool::SignalFilterBool(QObject* sender, const char* signal, int channel, QObject* receiver,
                                   const char* method)
    : QObject(receiver)
    , m_channel(channel)
{
    // deleteLater defers deletion to the event loop instead of deleting inside the sender's
    // destruction.
    connect(sender, &QObject::destroyed, this, &QObject::deleteLater);
    // The string-based connect is matched at run time, so the sender's signal must carry (int,
    // bool). A mismatch only fails the connection with a warning.
    connect(sender, signal, this, SLOT(slot(int,bool)));
    connect(this, SIGNAL(sig(bool)), receiver, method);
}

void SignalFilterBool::slot(int channel, bool value)
{
    // Values on other channels are dropped. With channel 3, slot(2, true) emits nothing and
    // slot(3, true) emits sig(true).
    if (channel == m_channel)
        emit sig(value);
}

SignalFilterInt::SignalFilterInt(QObject* sender, const char* signal, int channel, QObject* receiver,
                                 const char* method)
    : QObject(receiver)
    , m_channel(channel)
{
    connect(sender, &QObject::destroyed, this, &QObject::deleteLater);
    connect(sender, signal, this, SLOT(slot(int,int)));
    connect(this, SIGNAL(sig(int)), receiver, method);
}

void SignalFilterInt::slot(int channel, int value)
{
    if (channel == m_channel)
        emit sig(value);
}

SignalFilterDouble::SignalFilterDouble(QObject* sender, const char* signal, int channel, QObject* receiver,
                                       const char* method)
    : QObject(receiver)
    , m_channel(channel)
{
    connect(sender, &QObject::destroyed, this, &QObject::deleteLater);
    connect(sender, signal, this, SLOT(slot(int,double)));
    connect(this, SIGNAL(sig(double)), receiver, method);
}

void SignalFilterDouble::slot(int channel, double value)
{
    if (channel == m_channel)
        emit sig(value);
}
