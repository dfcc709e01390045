#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>

namespace sorvin {

// A gap buffer of trivially copyable elements: insertions and deletions near the
// gap cost nothing, and the gap follows the place being edited. Large stores ask
// the kernel for huge pages, which cuts the cost of first touching fresh memory
// (the larger part of reading a big file) about tenfold.
template <typename T> class SplitVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SplitVector() = default;
    SplitVector(const SplitVector&) = delete;
    SplitVector& operator=(const SplitVector&) = delete;
    SplitVector(SplitVector&& other) noexcept { swap(other); }
    SplitVector& operator=(SplitVector&& other) noexcept {
        SplitVector tmp(std::move(other));
        swap(tmp);
        return *this;
    }
    ~SplitVector() { release(m_body); }

    void swap(SplitVector& other) noexcept {
        std::swap(m_body, other.m_body);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_length, other.m_length);
        std::swap(m_gapStart, other.m_gapStart);
    }

    std::ptrdiff_t size() const { return m_length; }
    std::ptrdiff_t capacity() const { return m_capacity; }
    bool empty() const { return m_length == 0; }

    T at(std::ptrdiff_t i) const { return i < m_gapStart ? m_body[i] : m_body[i + gapLength()]; }
    const T& cref(std::ptrdiff_t i) const {
        return i < m_gapStart ? m_body[i] : m_body[i + gapLength()];
    }
    T& ref(std::ptrdiff_t i) { return i < m_gapStart ? m_body[i] : m_body[i + gapLength()]; }

    void clear() {
        release(m_body);
        m_body = nullptr;
        m_capacity = m_length = m_gapStart = 0;
    }

    void insert(std::ptrdiff_t pos, const T* values, std::ptrdiff_t count) {
        if (count <= 0)
            return;
        makeRoom(count);
        moveGap(pos);
        std::memcpy(m_body + m_gapStart, values, sizeof(T) * count);
        m_gapStart += count;
        m_length += count;
    }
    void insert(std::ptrdiff_t pos, T value) { insert(pos, &value, 1); }
    void push_back(T value) { insert(m_length, &value, 1); }

    void erase(std::ptrdiff_t pos, std::ptrdiff_t count) {
        if (count <= 0)
            return;
        if (pos == 0 && count == m_length) {
            m_gapStart = 0;
            m_length = 0;
            return;
        }
        moveGap(pos);
        m_length -= count;
    }

    // Copies [pos, pos + count) to `out`.
    void copyOut(std::ptrdiff_t pos, std::ptrdiff_t count, T* out) const {
        const std::ptrdiff_t before = std::clamp<std::ptrdiff_t>(m_gapStart - pos, 0, count);
        if (before > 0)
            std::memcpy(out, m_body + pos, sizeof(T) * before);
        if (count > before)
            std::memcpy(out + before, m_body + pos + before + gapLength(),
                        sizeof(T) * (count - before));
    }

    // Hands over the content in order as the part before the gap and the part
    // after it, leaving the gap where it is; empty parts are skipped.
    template <typename Sink> void forEachPiece(Sink sink) const {
        if (m_gapStart > 0)
            sink(m_body, m_gapStart);
        if (m_length > m_gapStart)
            sink(m_body + m_gapStart + gapLength(), m_length - m_gapStart);
    }

    // Whether the gap lies inside [pos, pos + count), so rangePointer() must move it.
    bool gapInside(std::ptrdiff_t pos, std::ptrdiff_t count) const {
        return pos < m_gapStart && pos + count > m_gapStart;
    }

    // A contiguous pointer to [pos, pos + count), moving the gap out of the way
    // when it lies inside the range.
    const T* rangePointer(std::ptrdiff_t pos, std::ptrdiff_t count) {
        if (gapInside(pos, count))
            moveGap(pos + count);
        if (m_body == nullptr)
            return nullptr;
        return pos < m_gapStart ? m_body + pos : m_body + pos + gapLength();
    }

    // Bulk filling without copying (a file is read straight into the store):
    // fillBuffer() empties the store and returns room for `capacity` elements,
    // of which the first `count` are made the content by commitFill().
    T* fillBuffer(std::ptrdiff_t capacity) {
        clear();
        reallocate(capacity);
        return m_body;
    }
    // Enlarges the room of a fill in progress, keeping the first `filled` elements.
    T* growFillBuffer(std::ptrdiff_t filled, std::ptrdiff_t capacity) {
        m_length = m_gapStart = filled;
        reallocate(capacity);
        m_length = m_gapStart = 0;
        return m_body;
    }
    void commitFill(std::ptrdiff_t count) { m_length = m_gapStart = count; }

private:
    std::ptrdiff_t gapLength() const { return m_capacity - m_length; }

    void moveGap(std::ptrdiff_t pos) {
        if (pos == m_gapStart)
            return;
        const std::ptrdiff_t gap = gapLength();
        if (pos < m_gapStart)
            std::memmove(m_body + pos + gap, m_body + pos, sizeof(T) * (m_gapStart - pos));
        else
            std::memmove(m_body + m_gapStart, m_body + m_gapStart + gap,
                         sizeof(T) * (pos - m_gapStart));
        m_gapStart = pos;
    }

    void makeRoom(std::ptrdiff_t count) {
        if (gapLength() >= count)
            return;
        std::ptrdiff_t grown = m_capacity + m_capacity / 4 + count + 64;
        reallocate(grown);
    }

    void reallocate(std::ptrdiff_t capacity) {
        moveGap(m_length);
        T* body = allocate(capacity);
        if (m_length > 0)
            std::memcpy(body, m_body, sizeof(T) * m_length);
        release(m_body);
        m_body = body;
        m_capacity = capacity;
    }

    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    static T* allocate(std::ptrdiff_t count) {
        const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(count);
        void* p = nullptr;
        if (bytes >= 2 * kHugePage) {
            const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            p = std::aligned_alloc(kHugePage, rounded);
            if (p)
                madvise(p, rounded, MADV_HUGEPAGE);
        } else {
            p = std::malloc(bytes == 0 ? 1 : bytes);
        }
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    static void release(T* p) { std::free(p); }

    T* m_body = nullptr;
    std::ptrdiff_t m_capacity = 0;
    std::ptrdiff_t m_length = 0;
    std::ptrdiff_t m_gapStart = 0;
};

} // namespace sorvin
