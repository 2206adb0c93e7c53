// The key-value text of the machine's small files: any text parses, and text this class
// wrote reads back as the same table.  (A table read from foreign text may hold line breaks
// inside keys and values; the writer turns them into blanks, so only its own text is
// expected to read back unchanged.)

#include "fuzzsupport.h"

#include "link/streamsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    StreamSettings foreign(fuzz::bytes(data, size));
    const StreamSettings own(foreign.toByteArray());
    const QByteArray written = own.toByteArray();
    const StreamSettings again(written);
    FUZZ_CHECK(again.table() == own.table());
    FUZZ_CHECK(again.toByteArray() == written);
    return 0;
}
