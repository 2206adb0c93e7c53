// Discovery descriptors ("VEXA", "ORVO", "PNLO" datagrams): any datagram parses or is
// refused, and what parses is written back to the same datagram body.

#include "fuzzsupport.h"

#include "link/connectiondata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray datagram = fuzz::bytes(data, size).left(ConnectionData::MaxDatagram);
    ConnectionData cd;
    if (!ConnectionData::fromDatagram(datagram, &cd))
        return 0;
    int verdict = 0;
    cd.isCompatible(128, &verdict, 0x10400, QStringLiteral("Vexa-Grande"));
    cd.isCompatible(82, &verdict, 0x10400, QStringLiteral("Vexa-Compact"));

    ConnectionData again;
    FUZZ_CHECK(ConnectionData::fromDatagram(cd.toDatagram(), &again));
    FUZZ_CHECK(again.kind == cd.kind && again.version == cd.version && again.type == cd.type
               && again.name == cd.name && again.flag == cd.flag && again.serial == cd.serial);
    if (cd.kind == ConnectionData::Mixer)
        FUZZ_CHECK(again.dspVersion == cd.dspVersion && again.dspName == cd.dspName && again.extra == cd.extra);
    return 0;
}
