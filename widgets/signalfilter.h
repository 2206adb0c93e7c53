#pragma once
// Adapters that pick one channel out of a multi-channel signal (int channel, value) and
// forward only that channel's value to a one-argument slot.  The receiver owns the
// adapter; when the sender goes away the adapter deletes itself.
//
//   new SignalFilterBool(par, SIGNAL(activeChanged(int,bool)), 3, button, SLOT(setChecked(bool)));

#include <QObject>

class SignalFilterBool : public QObject {
    Q_OBJECT
public:
    SignalFilterBool(QObject* sender, const char* signal, int channel, QObject* receiver, const char* method);
    int channel() const { return m_channel; }
signals:
    void sig(bool value);
public slots:
    void slot(int channel, bool value);
private:
    int m_channel;
};

class SignalFilterInt : public QObject {
    Q_OBJECT
public:
    SignalFilterInt(QObject* sender, const char* signal, int channel, QObject* receiver, const char* method);
    int channel() const { return m_channel; }
signals:
    void sig(int value);
public slots:
    void slot(int channel, int value);
private:
    int m_channel;
};

class SignalFilterDouble : public QObject {
    Q_OBJECT
public:
    SignalFilterDouble(QObject* sender, const char* signal, int channel, QObject* receiver, const char* method);
    int channel() const { return m_channel; }
signals:
    void sig(double value);
public slots:
    void slot(int channel, double value);
private:
    int m_channel;
};
