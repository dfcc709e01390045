#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvin {

// A password's bytes, wiped from memory when they are no longer needed. Move
// only, so no stray copy outlives the owner.
class SecretBytes {
public:
    SecretBytes() = default;
    // Takes the bytes over and wipes what the source still holds.
    explicit SecretBytes(std::string&& bytes);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    std::string_view view() const { return m_bytes; }
    bool empty() const { return m_bytes.empty(); }

private:
    void wipe();

    std::string m_bytes;
};

// Overwrites `size` bytes at `data` in a way the compiler may not leave out.
void wipeMemory(void* data, std::size_t size);

} // namespace sorvin
