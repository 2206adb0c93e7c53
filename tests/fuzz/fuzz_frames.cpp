// Frame reassembly: whatever bytes a socket delivers, every complete frame is dispatched,
// stray bytes are skipped and only an incomplete frame stays buffered.

#include "fuzzsupport.h"

#include "link/rpcservice.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputDevice dev(fuzz::bytes(data, size));
    RpcService rpc;
    QObject receiver;
    int handled = 0;
    // A request handler that answers, a notification handler, and requests waiting for
    // replies (sequence numbers 0 to 3), so replies, errors and notifications all find a taker.
    rpc.registerCommand(7, &receiver, [&handled](const RpcHeader&, const QByteArray& p, QByteArray& r) {
        ++handled;
        r = p;
        return true;
    });
    rpc.registerNotify(264, &receiver, [&handled](const RpcHeader&, const QByteArray&, QByteArray&) {
        ++handled;
        return false;
    });
    for (int i = 0; i < 4; ++i)
        rpc.sendCommandAsync(&dev, 262, QByteArray(2, char(i)), &receiver,
                             [&handled](const RpcHeader&, const QByteArray&) { ++handled; });

    rpc.readFrames(&dev);

    // What is left is the start of a frame that has not fully arrived.
    const QByteArray rest = dev.readAll();
    if (rest.size() >= RpcHeader::Size) {
        const RpcHeader h = RpcHeader::fromBytes(rest.constData());
        FUZZ_CHECK(h.magic == RpcHeader::Magic);
        FUZZ_CHECK(rest.size() < RpcHeader::Size + h.len);
    }
    FUZZ_CHECK(rpc.pendingCount() <= 4);
    return 0;
}
