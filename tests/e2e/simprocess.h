#pragma once
// vexa-sim run as a process on a virtual host, with its request log collected and its
// control channel scripted line by line.

#include "virtuallan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

class SimProcess {
public:
    ~SimProcess() { stop(); }

    bool start(const VirtualHost& host, const QStringList& args)
    {
        m_lines.clear();
        m_partial.clear();
        const QString program = qEnvironmentVariable("CORVID_BIN") + QStringLiteral("/vexa-sim");
        host.start(m_process, program, QStringList{"--verbose", "--res", qEnvironmentVariable("CORVID_RES")} + args);
        return !waitFor("ready ", 10000).isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Collects what the simulator printed so far.
    const QStringList& lines()
    {
        m_partial += m_process.readAllStandardOutput();
        int end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_partial.left(end)).trimmed());
            m_partial.remove(0, end + 1);
        }
        return m_lines;
    }
    int count(const QString& prefix)
    {
        int n = 0;
        for (const QString& l : lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // The first line starting with prefix printed from line `from` on; empty after ms.
    QString waitFor(const QString& prefix, int ms = 5000, int from = 0)
    {
        QElapsedTimer t;
        t.start();
        do {
            const QStringList& all = lines();
            for (int i = from; i < all.size(); ++i)
                if (all.at(i).startsWith(prefix))
                    return all.at(i);
            m_process.waitForReadyRead(20);
            QCoreApplication::processEvents();
        } while (t.elapsed() < ms);
        return QString();
    }
    // Sends a control line and returns its answer ("ok..." or "error...").
    QString control(const QString& line)
    {
        const int from = lines().size();
        m_process.write(line.toUtf8() + '\n');
        const QString ok = waitFor(QStringLiteral("ok"), 5000, from);
        return ok.isEmpty() ? waitFor(QStringLiteral("error"), 10, from) : ok;
    }

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
};
