#pragma once
// A mixer model for the editor tests: a parameter container built from a map (a built map
// of the resource folder or map text), reached through the process context as the
// editor reaches the main window's, with local settings in a temporary file.

#include "tests/dsp/dspfixture.h"

#include "link/connectiondata.h"
#include "link/machinecontext.h"
#include "link/servedsettings.h"
#include "panel/panelenv.h"
#include "panel/prompter.h"

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

class EditorModel {
public:
    // model: 128 large, anything else compact.
    explicit EditorModel(int model = 82) : settings(dir.filePath("panelo.ini"), QSettings::IniFormat)
    {
        context.localSettings = &settings;
        context.model = model;
        MachineContext::setInstance(&context);
        container.reset(new DspParContainer);
        context.container = container.get();
    }
    ~EditorModel()
    {
        container.reset();
        MachineContext::setInstance(nullptr);
    }

    // A map of the resource folder ("dsp1.pmd", "dspgrande.pmd"), or map text.  The meters
    // are set by the tests, not polled.
    bool loadBuilt(const QString& name) { return stopped(container->loadMap(resourcePath() + name)); }
    bool loadText(const QByteArray& text) { return stopped(loadMapText(container.get(), text)); }

    // The process then sees a mixer whose descriptor carries extra.
    void connectMixer(qint16 extra)
    {
        descriptor.extra = extra;
        link.open(QIODevice::ReadWrite);
        context.socket = &link;
        context.descriptor = &descriptor;
    }

    bool stopped(bool loaded)
    {
        container->stopPolling();
        return loaded;
    }

    template <class T>
    T* at(const QString& path) const
    {
        return parAt<T>(container.get(), path);
    }

    QTemporaryDir dir;
    QSettings settings;
    BasicMachineContext context;
    std::unique_ptr<DspParContainer> container;
    ConnectionData descriptor;
    QBuffer link;  // stands for the machine socket; nothing is sent without an RPC service
};
