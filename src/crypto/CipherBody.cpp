/*
 * Implements the body cipher of encrypted files. The constructor tiles the password over one key
 * block, and apply XORs data with that block from the position the body offset selects. It works
 * eight bytes at a time wherever the run allows.
 */
#include "crypto/CipherBody.h"

#include "crypto/SecretBytes.h"

#include <algorithm>
#include <cstring>

namespace sorvin {

CipherBodyKey::CipherBodyKey(std::string_view password) {
    for (std::size_t i = 0; i < kCipherBlockSize; ++i)
        m_block[i] = static_cast<unsigned char>(password[i % password.size()]);
}

CipherBodyKey::~CipherBodyKey() {
    wipeMemory(m_block, sizeof m_block);
}

void CipherBodyKey::apply(char* data, std::size_t count, std::uint64_t bodyOffset) const {
    // The key position of the first byte; each later run restarts at block position 0.
    std::size_t at = static_cast<std::size_t>(bodyOffset % kCipherBlockSize);
    while (count > 0) {
        const std::size_t run = std::min(count, kCipherBlockSize - at);
        const unsigned char* key = m_block + at;
        std::size_t i = 0;
        for (; i + 8 <= run; i += 8) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, data + i, 8);
            std::memcpy(&b, key + i, 8);
            a ^= b;
            std::memcpy(data + i, &a, 8);
        }
        for (; i < run; ++i)
            data[i] = static_cast<char>(data[i] ^ key[i]);
        data += run;
        count -= run;
        at = 0;
    }
}

} // namespace sorvin
