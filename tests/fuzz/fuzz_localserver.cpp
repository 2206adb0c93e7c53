// One request handler of the panel's local server, reached as a peer on the network
// reaches it: a frame with the command code and the input as payload goes through the
// panel's RPC service.  FUZZ_COMMAND names the code; 0 means every other code, taken from
// the input's first two bytes.  The panel serves a scratch resource folder and a scratch
// home folder, which hold nothing that could run.

#include "fuzzsupport.h"

#include "app/mainwindow.h"
#include "panel/panelenv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

namespace {
struct Panel {
    QTemporaryDir home;
    QTemporaryDir res;
    MainWindow* window = nullptr;
    int runs = 0;

    Panel()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        fillResources();
        setResourcePathOverride(res.path() + "/");
        window = new MainWindow;
    }
    // Plain files only: nothing in the folder may be run by command 6.
    void fillResources()
    {
        QDir(res.path()).removeRecursively();
        QDir().mkpath(res.path() + "/sub");
        for (const char* name : {"panelo.css", "icoNames.ini", "dsp1.pmd", "dspgrande.pmd"})
            QFile::copy(fuzz::sourceDir() + "/res/" + name, res.path() + "/" + name);
        QFile notes(res.path() + "/sub/notes.txt");
        if (notes.open(QIODevice::WriteOnly))
            notes.write("notes\n");
    }
    // What writes pile up (files, settings keys) is cleared now and then.
    void tidy()
    {
        if (++runs % 4096 != 0)
            return;
        fillResources();
        window->settings()->clear();
        window->settings()->sync();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication(true);
    static Panel panel;
    QByteArray payload = fuzz::bytes(data, size);
    quint16 code = FUZZ_COMMAND;
    if (code == 0) {
        if (payload.size() < 2)
            return 0;
        code = qFromBigEndian<quint16>(payload.constData());
        payload.remove(0, 2);
        // The codes with targets of their own, and replies (no request of ours waits).
        if (code == 2 || code == 3 || code == 6 || code == 9 || code == 10 || code == 0x8000 || code == 0)
            return 0;
    }
    payload.truncate(RpcHeader::MaxPayload);
    fuzz::InputDevice peer(RpcService::frame(1, code, payload));
    panel.window->rpcService()->readFrames(&peer);
    panel.tidy();
    return 0;
}
