#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace zelkora {

// A stable sort that only ever asks "must a come before b". Unlike std::stable_sort it needs no
// strict weak ordering, so an order with a tolerance (scores within 0.001 tie) is safe: elements
// move only when `before` says so, and equal ones keep their order.
template <typename T, typename Before>
void stableMergeSort(std::vector<T>& items, Before before) {
    constexpr std::size_t run = 16;
    const std::size_t n = items.size();
    for (std::size_t lo = 0; lo < n; lo += run) {
        const std::size_t hi = std::min(lo + run, n);
        for (std::size_t i = lo + 1; i < hi; ++i) {
            T moving = std::move(items[i]);
            std::size_t j = i;
            for (; j > lo && before(moving, items[j - 1]); --j) {
                items[j] = std::move(items[j - 1]);
            }
            items[j] = std::move(moving);
        }
    }
    std::vector<T> buffer;
    buffer.reserve(n);
    for (std::size_t width = run; width < n; width *= 2) {
        buffer.clear();
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t a = lo;
            std::size_t b = mid;
            while (a < mid && b < hi) {
                // Take from the right run only when it must come first: ties stay in order.
                if (before(items[b], items[a])) {
                    buffer.push_back(std::move(items[b++]));
                } else {
                    buffer.push_back(std::move(items[a++]));
                }
            }
            for (; a < mid; ++a) {
                buffer.push_back(std::move(items[a]));
            }
            for (; b < hi; ++b) {
                buffer.push_back(std::move(items[b]));
            }
        }
        std::move(buffer.begin(), buffer.end(), items.begin());
    }
}

} // namespace zelkora
