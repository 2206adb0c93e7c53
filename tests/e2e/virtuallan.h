#pragma once
// A private virtual network for end-to-end tests.  The test process runs inside a network
// namespace of its own (scripts/netns); each VirtualHost is a further namespace, held open
// by a small holder process and joined to the test's namespace by a veth cable with
// addresses in 10.77.<subnet>.0/24.  Programs run on a host through nsenter.  Everything
// is removed when the host object goes, also when a test fails, and the holder ends by
// itself when the test process dies.

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class VirtualHost {
public:
    // subnet picks 10.77.<subnet>.0/24; the test's side gets .1, the host .2.
    explicit VirtualHost(int subnet);
    ~VirtualHost();
    VirtualHost(const VirtualHost&) = delete;
    VirtualHost& operator=(const VirtualHost&) = delete;

    // Creates the namespace and the cable; false (with error()) when anything failed.
    bool up();
    // Sends traffic for unknown destinations (the limited broadcast among them) into the
    // cable, as a LAN's gateway would.  The host forwards nothing, so it goes no further.
    bool routeDefaultHere();
    void down();

    QString address() const { return QStringLiteral("10.77.%1.2").arg(m_subnet); }
    QString localAddress() const { return QStringLiteral("10.77.%1.1").arg(m_subnet); }
    QString broadcast() const { return QStringLiteral("10.77.%1.255").arg(m_subnet); }
    QString error() const { return m_error; }
    QString netnsPath() const;

    // Starts program on the host (through nsenter); the process object stays the caller's.
    void start(QProcess& process, const QString& program, const QStringList& args) const;
    // Runs fn with the calling thread inside the host's network namespace, so sockets
    // created in it belong to the host.
    bool runInside(const std::function<void()>& fn) const;

    // Runs a command to its end; false (with error()) when it failed.
    bool exec(const QString& program, const QStringList& args);

private:
    int m_subnet;
    QProcess m_holder;
    QString m_link;
    QString m_error;
};
