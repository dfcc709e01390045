#pragma once

#include <chrono>
#include <future>
#include <system_error>

namespace sorvin {

// Runs the deliberately slow password work on a short-lived thread while the
// body streams, so it costs no time beside the disk. The future is always waited
// for before the call that started it returns. Without a thread it runs when asked.
template <typename Work> auto beside(Work work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

template <typename T> bool isReady(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace sorvin
