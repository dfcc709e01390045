// The settings' value readers take any bytes; what they write they read back.
#include "FuzzInput.h"

#include "settings/SettingsValues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace st = sorvin::settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // A text that parses as a 32-bit integer must give the same optional value when written with
    // integerToString and parsed again.
    if (const auto value = st::parseInt32(text))
        FUZZ_CHECK(st::parseInt32(st::integerToString(*value)) == value);
    (void)st::parseIntegerSetting(text);
    try {
        const st::Color color = st::parseColor(text);
        FUZZ_CHECK(st::parseColor(st::colorToString(color)) == color);
    } catch (const st::ConversionError& error) {
        // Refused text must come back unchanged in the conversion error.
        FUZZ_CHECK(error.value() == text);
    }
    if (size >= 4) {
        // The first four bytes form a big-endian number, so bytes 01 02 03 04 give 0x01020304 and
        // every 32-bit colour can be tried.
        std::uint32_t raw = 0;
        for (int i = 0; i < 4; ++i)
            raw = raw << 8 | data[i];
        FUZZ_CHECK(st::parseColor(st::colorToString(raw)) == raw);
        // The same bits read as signed also reach negative integers.
        const auto value = static_cast<std::int32_t>(raw);
        FUZZ_CHECK(st::parseInt32(st::integerToString(value)) == value);
        (void)st::fontStyleToString(st::fontStyleFromInteger(value));
    }
    return 0;
}
