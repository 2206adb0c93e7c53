#pragma once
// What the fuzz targets share: the application object the Qt classes need, a device that
// plays the bytes of one input as a socket would, and checks that abort on a broken rule.

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// One application object for the whole run (a widget application when widgets is true).
inline void ensureApplication(bool widgets = false)
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The debug lines the parsers log for bad input would only slow the run down.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\nqt.*=false"));
    if (widgets)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

// The source tree (for the maps and other files of the repository).
inline QString sourceDir()
{
    const QByteArray env = qgetenv("CORVID_SRC");
    return QString::fromLocal8Bit(env.isEmpty() ? QByteArray(CORVID_SOURCE_DIR) : env);
}

// A sequential device that yields the given bytes once, like a socket that received them,
// and swallows whatever is written to it.
class InputDevice : public QIODevice {
public:
    explicit InputDevice(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadWrite); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (m_bytes.size() - m_pos) + QIODevice::bytesAvailable(); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin<qint64>(max, m_bytes.size() - m_pos);
        if (n > 0)
            memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64 len) override
    {
        m_written += len;
        return len;
    }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
    qint64 m_written = 0;
};

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// A property every input must keep; a violation is a finding.
#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                                  \
        }                                                                             \
    } while (0)

}  // namespace fuzz
