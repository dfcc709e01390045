// The print settings' component stream is outside input (it comes from the
// settings file): any bytes either load or are refused with the stream error,
// never read out of bounds; what loads writes a stream that reads back the same.
#include "FuzzInput.h"

#include "printing/ComponentStream.h"
#include "printing/TStringsPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sorvin::printing::TStringsPrinter printer;
    try {
        printer.readStream(bytes);
    } catch (const sorvin::printing::ComponentStreamError&) {
        // Refused; the properties read before the fault keep their values.
    }
    const std::string written = printer.toStream();
    sorvin::printing::TStringsPrinter again;
    again.readStream(written);
    FUZZ_CHECK(again.toStream() == written);
    return 0;
}
