// Any bytes load, and what is saved again is those bytes with every line end
// written as CR LF and an end-of-file mark (0x1A as the very last byte) dropped.
// The file loader and the in-memory loader agree.
#include "FuzzInput.h"

#include "editor/TextBuffer.h"

#include <cstdio>
#include <unistd.h>

namespace {

std::string expectedText(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\x1A')
        bytes.remove_suffix(1);
    return withCrLf(bytes);
}

std::string saved(const sorvin::TextBuffer& buffer) {
    std::string out;
    buffer.forEachPiece(
        [&](const char* data, std::ptrdiff_t n) { out.append(data, static_cast<std::size_t>(n)); });
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string expected = expectedText(bytes);

    sorvin::TextBuffer buffer;
    buffer.load(bytes);
    FUZZ_CHECK(saved(buffer) == expected);

    // An edit in the middle moves the gap: the saved pieces still hold every byte.
    if (buffer.length() > 2) {
        buffer.insert(
            buffer.length() / 2 - (buffer.byteAt(buffer.length() / 2 - 1) == '\r' ? 1 : 0), "x");
        std::string edited = saved(buffer);
        FUZZ_CHECK(edited.size() == expected.size() + 1);
    }

    static const std::string path = "/tmp/sorvin-fuzz-load-" + std::to_string(::getpid());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        sorvin::TextBuffer fromFile;
        fromFile.loadFile(path);
        FUZZ_CHECK(saved(fromFile) == expected);
        std::remove(path.c_str());
    }
    return 0;
}
