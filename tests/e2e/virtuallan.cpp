/*
 * Builds private network hosts for tests. Each host is a network namespace held open by an
 * `unshare` child that blocks on `read` from its stdin. up() starts that holder and polls until
 * its namespace link differs from the caller's. It then uses `ip` and `nsenter` to create a veth
 * pair, move one end into the holder's namespace and address and raise both ends. exec() runs each
 * command and records failures in m_error. netnsPath(), start() and runInside() all reach the host
 * through the holder's pid, so they only work between a successful up() and down().
 */
#include "virtuallan.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {
QByteArray linkText(const QByteArray& path)
{
    // readlink does not append a terminator, so only the n bytes it reports are copied; an error
    // (-1) or an empty target yields an empty array, which up() reads as "not there yet".
    char buf[256];
    const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
    return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
}
}  // namespace

VirtualHost::VirtualHost(int subnet) : m_subnet(subnet)
{
    // The counter is shared by every VirtualHost in the process, so two hosts made by one test get
    // different link names.
    static int made = 0;
    // Names stay short enough for an interface: "cv", at most 5 pid digits, "n" and at most 3
    // counter digits give 11 characters, 12 with the peer's trailing "h".
    m_link = QStringLiteral("cv%1n%2").arg(::getpid() % 100000).arg(++made % 1000);
}

VirtualHost::~VirtualHost()
{
    down();
}

QString VirtualHost::netnsPath() const
{
    return QStringLiteral("/proc/%1/ns/net").arg(m_holder.processId());
}

bool VirtualHost::exec(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A timeout after 10 s, a crash and a non-zero exit all count as failure; because the channels
    // are merged, the message carries both stdout and stderr of the command.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2: %3").arg(program, args.join(' '), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool VirtualHost::up()
{
    // The holder waits for a line on its input; the pipe closes when the test process
    // ends, however it ends, and the namespace goes with the holder.
    m_holder.start(QStringLiteral("unshare"), {"--net", "--", "sh", "-c", "read x"});
    if (!m_holder.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start unshare");
        return false;
    }
    const QString ns = netnsPath();
    // The holder has started once its namespace differs from ours.
    const QByteArray own = linkText("/proc/thread-self/ns/net");
    QElapsedTimer waited;
    waited.start();
    // The loop waits while the link still names our own namespace, because unshare has not
    // switched yet, or cannot be read at all; it polls every 5 ms and gives up after 5 s.
    while (linkText(ns.toLocal8Bit()) == own || linkText(ns.toLocal8Bit()).isEmpty()) {
        if (waited.elapsed() > 5000) {
            m_error = QStringLiteral("the host's namespace did not appear");
            return false;
        }
        QThread::msleep(5);
    }
    const QString inside = QStringLiteral("--net=") + ns;
    const QString cidr = QStringLiteral("/24");
    const QString peer = m_link + QStringLiteral("h");
    // Order matters: the peer is created directly inside the holder's namespace, named by its pid,
    // and addressed only afterwards. Because && stops at the first failed command, m_error names
    // the step that failed.
    return exec("ip", {"link", "add", m_link, "type", "veth", "peer", "name", peer, "netns",
                       QString::number(m_holder.processId())}) &&
           exec("ip", {"addr", "add", localAddress() + cidr, "broadcast", broadcast(), "dev", m_link}) &&
           exec("ip", {"link", "set", m_link, "up"}) &&
           exec("nsenter", {inside, "--", "ip", "link", "set", "lo", "up"}) &&
           exec("nsenter", {inside, "--", "ip", "addr", "add", address() + cidr, "broadcast", broadcast(), "dev", peer}) &&
           exec("nsenter", {inside, "--", "ip", "link", "set", peer, "up"});
}

bool VirtualHost::routeDefaultHere()
{
    // "replace" overwrites an existing default route instead of failing as "add" would.
    return exec("ip", {"route", "replace", "default", "dev", m_link});
}

void VirtualHost::down()
{
    // A host that was never started or is already down has nothing to remove, so the destructor
    // can call this safely after a failed up().
    if (m_holder.state() == QProcess::NotRunning)
        return;
    QProcess p;
    p.start(QStringLiteral("ip"), {"link", "del", m_link});
    p.waitForFinished(5000);
    // The line ends the holder's `read`, so its shell exits and the namespace is released; the
    // kill is used only if that takes over 3 s.
    m_holder.write("end\n");
    m_holder.closeWriteChannel();
    if (!m_holder.waitForFinished(3000)) {
        m_holder.kill();
        m_holder.waitForFinished(3000);
    }
}

void VirtualHost::start(QProcess& process, const QString& program, const QStringList& args) const
{
    process.start(QStringLiteral("nsenter"), QStringList{QStringLiteral("--net=") + netnsPath(), "--", program} + args);
}

bool VirtualHost::runInside(const std::function<void()>& fn) const
{
    // The caller's own namespace is opened first so the thread can switch back. setns moves only
    // the calling thread. If entering fails, fn is not run; if switching back fails, false is
    // returned even though fn ran.
    const int own = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int host = ::open(netnsPath().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    bool ok = own >= 0 && host >= 0 && ::setns(host, CLONE_NEWNET) == 0;
    if (ok) {
        fn();
        ok = ::setns(own, CLONE_NEWNET) == 0;
    }
    if (own >= 0)
        ::close(own);
    if (host >= 0)
        ::close(host);
    return ok;
}
