// The header check against a model: the kind byte, the form byte and "LOCKED" must
// match; a masked-password header accepts exactly its own password; a verifier
// header accepts the password it was made for and no other.
#include "FuzzInput.h"

#include "crypto/FileCipher.h"

#include <cstring>

namespace {

bool legacyModelAccepts(const unsigned char* header, std::string_view password) {
    std::string stored;
    for (std::size_t i = 12; i < sorvin::kCipherHeaderSize && header[i] != 0; ++i)
        stored += static_cast<char>(header[i] ^ sorvin::kLegacyPasswordMask);
    return stored == password;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    const std::string password = in.bytes(40);
    unsigned char header[sorvin::kCipherHeaderSize] = {};
    const std::string raw(in.rest().substr(0, sizeof header));
    std::memcpy(header, raw.data(), raw.size());
    const char* bytes = reinterpret_cast<const char*>(header);

    static int verifierRuns = 0;
    if (mode < 8) {
        // A verifier costs tens of milliseconds: only the first few inputs of a run take this road.
        if (password.empty() || ++verifierRuns > 4)
            return 0;
        char built[sorvin::kCipherHeaderSize];
        FUZZ_CHECK(sorvin::BuildCipherHeader(built, password, 0x12345678));
        const auto own = sorvin::CheckCipherHeader(built, password);
        FUZZ_CHECK(own.accepted && own.stamp == 0x12345678);
        std::string other = password;
        other[mode % other.size()] ^= static_cast<char>(1 + mode);
        FUZZ_CHECK(!sorvin::CheckCipherHeader(built, other).accepted);
        return 0;
    }

    const bool recognised = header[0] == 0x17 && std::memcmp(header + 2, "LOCKED", 6) == 0 &&
                            (header[1] == 0x00 || header[1] == 0x01);
    if (recognised && header[1] == 0x01)
        return 0; // random verifiers: covered above, and too slow to try here
    const auto check = sorvin::CheckCipherHeader(bytes, password);
    if (!recognised) {
        FUZZ_CHECK(!check.accepted && check.stamp == 0);
        return 0;
    }
    FUZZ_CHECK(check.accepted == legacyModelAccepts(header, password));
    return 0;
}
