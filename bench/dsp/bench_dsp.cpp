// Prints how long the large model's map takes to load and how long applying a full-state
// reply for every top-level block takes, each as a ratio to a baseline of the same run.

#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "dsp/dsppar.h"
#include "link/rpcservice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
QString mapFile()
{
    const QString src = qEnvironmentVariable("CORVID_SRC", QStringLiteral(CORVID_BENCH_SRC));
    return src + QStringLiteral("/res/dspgrande.pmd");
}

// Median of five runs of f, in microseconds per call of f's inner loop.
template <class F>
double timeIt(int rounds, F f)
{
    QList<double> runs;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < rounds; ++i)
            f();
        runs << t.nsecsElapsed() / 1000.0 / rounds;
    }
    std::sort(runs.begin(), runs.end());
    return runs.at(2);
}

// Full-state replies (id + data) for every top-level block of a container.
QList<QByteArray> replies(DspParContainer& c)
{
    QList<QByteArray> list;
    for (QObject* child : c.children()) {
        auto* par = qobject_cast<DspPar*>(child);
        if (!par)
            continue;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(DspStreamVersion);
        out << qint16(par->id());
        const QByteArray data = par->data();
        out.writeRawData(data.constData(), data.size());
        list << bytes;
    }
    return list;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("corvid.*=false"));
    const QString file = mapFile();

    const double readUs = timeIt(50, [&file]() {
        QFile f(file);
        f.open(QIODevice::ReadOnly | QIODevice::Text);
        while (!f.atEnd())
            f.readLine(2047);
    });
    int blocks = 0;
    const double loadUs = timeIt(20, [&file, &blocks]() {
        DspParContainer c;
        c.loadMap(file);
        blocks = c.registeredCount();
    });
    std::printf("dspgrande.pmd: %d blocks\n", blocks);
    std::printf("  read the file line by line : %10.1f us\n", readUs);
    std::printf("  loadMap                    : %10.1f us  (%.1f x reading)\n", loadUs, loadUs / readUs);

    // Two machine states to alternate between, so every apply changes values and emits.
    DspParContainer a, b, target;
    a.loadMap(file);
    b.loadMap(file);
    target.loadMap(file);
    for (DspParVolume* v : b.findChildren<DspParVolume*>())
        v->volumeChange(-10);
    for (DspParPeq* p : b.findChildren<DspParPeq*>())
        p->enableChange(false);
    for (DspParMatrix* m : b.findChildren<DspParMatrix*>())
        m->enableChangeSingle(0);
    const QList<QByteArray> stateA = replies(a), stateB = replies(b);
    int bytes = 0;
    for (const QByteArray& r : stateA)
        bytes += r.size();

    // Baseline: a deep copy and checksum of the same bytes.
    volatile unsigned sink = 0;
    const double streamUs = timeIt(200, [&stateA, &sink]() {
        for (const QByteArray& r : stateA) {
            const QByteArray copy(r.constData(), r.size());
            unsigned sum = 0;
            for (char ch : copy)
                sum += uchar(ch);
            sink = sink + sum;
        }
    });
    bool flip = false;
    RpcHeader header;
    const double applyUs = timeIt(200, [&]() {
        for (const QByteArray& r : (flip ? stateB : stateA))
            target.readReply(header, r);
        flip = !flip;
    });
    std::printf("full state: %d top-level replies, %d bytes\n", int(stateA.size()), bytes);
    std::printf("  copy and checksum the bytes: %10.1f us\n", streamUs);
    std::printf("  apply every reply          : %10.1f us  (%.1f x copying)\n", applyUs, applyUs / streamUs);
    return 0;
}
