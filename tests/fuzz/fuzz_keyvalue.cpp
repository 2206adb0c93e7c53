// The key-value text of the machine's small files: any text parses, and the text written
// from a table reads back as the same table (writing it again gives the same bytes).

#include "fuzzsupport.h"

#include "link/streamsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    StreamSettings settings(fuzz::bytes(data, size));
    const QByteArray written = settings.toByteArray();
    StreamSettings again(written);
    FUZZ_CHECK(again.count() == settings.count());
    FUZZ_CHECK(again.toByteArray() == written);
    return 0;
}
