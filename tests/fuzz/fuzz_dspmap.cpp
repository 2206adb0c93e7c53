// The DSP map loader: any map text builds a tree within the map budget, in bounded time,
// and every block of it writes data that it reads back unchanged.

#include "fuzzsupport.h"

#include "dsp/dsppar.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    QBuffer file;
    file.setData(fuzz::bytes(data, size));
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    DspParContainer container;
    // Small limits keep every input cheap; the caps' code runs all the same.
    DspParContainer::MapLimits limits;
    limits.objects = 256;
    limits.elements = 1024;
    limits.repetitions = 8;
    limits.lines = 2000;
    container.setMapLimits(limits);
    container.loadMap(&file);
    container.stopPolling();

    const QList<DspPar*> blocks = container.findChildren<DspPar*>();
    FUZZ_CHECK(blocks.size() <= limits.objects);
    for (DspPar* block : blocks) {
        if (block->hasParChildren())
            continue;
        const QByteArray bytes = block->data();
        FUZZ_CHECK(bytes.size() <= 0xFFFF - 2);
        block->applyData(bytes);
        FUZZ_CHECK(block->data() == bytes);
    }
    return 0;
}
