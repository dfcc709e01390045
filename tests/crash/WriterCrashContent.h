#pragma once

#include <cstddef>
#include <string>

// The contents the crash tests write and expect, shared by the test and its helper.
namespace sorvin::crashtest {

// Large enough that a write takes many milliseconds, so kills land inside it.
inline constexpr std::size_t kLargeSize = 24u << 20;
inline constexpr const char* kNewValue = "the new value";

// `size` bytes that differ for every `seed`: Shift-JIS text in CR LF lines.
inline std::string content(std::size_t size, int seed) {
    std::string line = "seed " + std::to_string(seed) + " \x82\xA0\x82\xA2\x95\x5C\x83\x5C\r\n";
    std::string out;
    out.reserve(size);
    while (out.size() + line.size() <= size)
        out += line;
    out.append(size - out.size(), 'x');
    return out;
}

} // namespace sorvin::crashtest
