#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Reads a fuzzer's input as a little program: numbers and byte strings taken in
// order, running out gracefully (zeros and empty strings) at the end.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    // A number in [0, bound), or 0 for bound 0; two bytes, so large texts are reachable.
    std::size_t below(std::size_t bound) {
        if (bound == 0)
            return 0;
        const std::size_t raw = std::size_t{byte()} << 8 | byte();
        return raw % bound;
    }

    // Up to `maxLength` bytes, its length from the next byte.
    std::string bytes(std::size_t maxLength) {
        const std::size_t n =
            std::min<std::size_t>(below(maxLength + 1), m_size - std::min(m_pos, m_size));
        std::string out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }

    // Everything not read yet.
    std::string_view rest() {
        const std::size_t start = std::min(m_pos, m_size);
        m_pos = m_size;
        return {reinterpret_cast<const char*>(m_data + start), m_size - start};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The text as the editor holds it: every CR, LF or CR LF written as CR LF.
inline std::string withCrLf(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// A property that does not hold: abort so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
