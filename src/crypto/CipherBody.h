#pragma once

#include "crypto/FileCipher.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sorvin {

// The body rule of encrypted files: body byte k is combined with
// P[(k mod 1024) mod L]. The key is laid out over one whole block once, so the
// body is combined word by word; it is wiped when it goes.
class CipherBodyKey {
public:
    // `password` must not be empty.
    explicit CipherBodyKey(std::string_view password);
    CipherBodyKey(const CipherBodyKey&) = delete;
    CipherBodyKey& operator=(const CipherBodyKey&) = delete;
    ~CipherBodyKey();

    // Combines `count` bytes at `data` in place, the first of them being body byte
    // `bodyOffset`. Applying it twice restores the bytes.
    void apply(char* data, std::size_t count, std::uint64_t bodyOffset = 0) const;

private:
    alignas(8) unsigned char m_block[kCipherBlockSize];
};

} // namespace sorvin
