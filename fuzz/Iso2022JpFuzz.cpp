// ISO-2022-JP both ways: any bytes read without fault; a Shift-JIS text that
// ISO-2022-JP can carry comes back byte for byte, and what is written is 7-bit.
#include "FuzzInput.h"

#include "text/Iso2022Jp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace jis = sorvin::iso2022jp;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)jis::looksLikeIso2022Jp(bytes);
    (void)jis::toShiftJis(bytes);

    const jis::Encoded encoded = jis::fromShiftJis(bytes);
    if (!encoded.offenders.empty())
        return 0;
    for (const char c : encoded.bytes)
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    FUZZ_CHECK(jis::toShiftJis(encoded.bytes) == bytes);
    return 0;
}
