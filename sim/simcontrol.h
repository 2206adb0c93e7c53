#pragma once
// The control channel of the simulator: one command per line, answered with one line that
// starts with "ok" or "error".  Tests drive it through the program's standard input, or
// call execute() directly on an in-process machine.

#include <QObject>
#include <QString>

class QSocketNotifier;
class SimMachine;

class SimControl : public QObject {
    Q_OBJECT
public:
    explicit SimControl(SimMachine* machine, QObject* parent = nullptr);

    QString execute(const QString& line);
    // Reads lines from a file descriptor (standard input) and writes answers to stdout.
    void listen(int fd);

signals:
    void quitRequested();

private:
    void readInput();
    // The Orvo's commands.
    QString streamer(const QStringList& words);

    SimMachine* m_machine;
    QSocketNotifier* m_notifier = nullptr;
    int m_fd = -1;
    QByteArray m_buffer;
};
