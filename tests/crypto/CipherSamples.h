#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvin::test {

// Deterministic bytes of every value, line ends included.
inline std::string sampleBytes(std::size_t size, unsigned seed = 1) {
    std::string s(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// The body of an encrypted file as the format defines it, computed byte by byte.
inline std::string expectedBody(std::string_view plain, std::string_view password) {
    std::string body(plain);
    for (std::size_t k = 0; k < body.size(); ++k)
        body[k] = static_cast<char>(body[k] ^ password[(k % 1024) % password.size()]);
    return body;
}

} // namespace sorvin::test
