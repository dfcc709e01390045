#include "crypto/SecretBytes.h"

#include <openssl/crypto.h>

namespace sorvin {

void wipeMemory(void* data, std::size_t size) {
    if (size > 0)
        OPENSSL_cleanse(data, size);
}

// A short string lives inside the object itself and is copied, not moved, so the
// source's own buffer is wiped too.
SecretBytes::SecretBytes(std::string&& bytes) : m_bytes(std::move(bytes)) {
    wipeMemory(bytes.data(), bytes.capacity());
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept : m_bytes(std::move(other.m_bytes)) {
    other.wipe();
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
        other.wipe();
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    wipe();
}

void SecretBytes::wipe() {
    wipeMemory(m_bytes.data(), m_bytes.capacity());
    m_bytes.clear();
}

} // namespace sorvin
