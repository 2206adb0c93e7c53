// Block data from the machine (replies to 262, notifications 264) against the large
// model's map: any payload is applied whole or not at all, and leaves every value finite.
// The first input byte chooses reply or notification, the rest is the payload.  Each
// input starts from the same state: the addressed block gets its data back afterwards.

#include "fuzzsupport.h"

#include "dsp/dspautomix.h"
#include "dsp/dspdynamics.h"
#include "dsp/dspfilter.h"
#include "dsp/dsplevel.h"
#include "link/rpcservice.h"

#include <QtEndian>
#include <cmath>

namespace {
DspParContainer* container()
{
    static DspParContainer* c = [] {
        auto* made = new DspParContainer;
        FUZZ_CHECK(made->loadMap(fuzz::sourceDir() + "/res/dspgrande.pmd"));
        made->stopPolling();
        return made;
    }();
    return c;
}

bool finite(double v) { return std::isfinite(v); }

// Every double a block holds is a number the screens can draw.
void checkFinite(DspPar* par)
{
    if (auto* v = qobject_cast<DspParVolume*>(par))
        FUZZ_CHECK(finite(v->volume()) && finite(v->reference()));
    if (auto* r = qobject_cast<DspParReadback*>(par))
        FUZZ_CHECK(finite(r->value()) && finite(r->fullValue()));
    if (auto* m = qobject_cast<DspParMatrix*>(par))
        for (double level : m->levels())
            FUZZ_CHECK(finite(level));
    if (auto* p = qobject_cast<DspParPeq*>(par))
        for (const PeqBand& b : *p->bands())
            FUZZ_CHECK(finite(b.gain) && finite(b.freq) && finite(b.q));
    if (auto* d = qobject_cast<DspParDynamics*>(par))
        FUZZ_CHECK(finite(d->attack()) && finite(d->release()) && finite(d->hold()) && finite(d->threshold()));
    if (auto* d = qobject_cast<DspParDeesser*>(par))
        FUZZ_CHECK(finite(d->freq()) && finite(d->qf()) && finite(d->ratio()));
    if (auto* d = qobject_cast<DspParDucker*>(par))
        FUZZ_CHECK(finite(d->noise()) && finite(d->depth()));
    if (auto* a = qobject_cast<DspParAutomix*>(par))
        FUZZ_CHECK(finite(a->depth()) && finite(a->noma()));
    if (auto* s = qobject_cast<DspParAutomixShare*>(par))
        for (int ch = 0; ch < s->channelCount(); ++ch)
            FUZZ_CHECK(s->validInstance(s->assign(ch)));
    if (auto* d = qobject_cast<DspParDelay*>(par))
        FUZZ_CHECK(finite(d->delay()));
    if (auto* f = qobject_cast<DspParFrshift*>(par))
        FUZZ_CHECK(finite(f->freq()));
    for (DspPar* child : par->findChildren<DspPar*>(QString(), Qt::FindDirectChildrenOnly))
        checkFinite(child);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    if (size < 3)
        return 0;
    DspParContainer* c = container();
    const QByteArray payload = fuzz::bytes(data + 1, size - 1);
    DspPar* par = c->findPar(qFromBigEndian<quint16>(payload.constData()));
    const QByteArray before = par ? par->data() : QByteArray();
    RpcHeader header;
    QByteArray reply;
    if (data[0] & 1)
        c->dspNotify(header, payload, reply);
    else
        c->readReply(header, payload);
    if (!par)
        return 0;
    checkFinite(par);
    // The block's own data always reads back to the same block.
    par->applyData(before);
    FUZZ_CHECK(par->data() == before);
    return 0;
}
