#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace zelkora {

// Runs of this many items are sorted by insertion before the merges begin.
inline constexpr std::size_t stableMergeSortRun = 16;

// A stable sort that only ever asks "must a come before b". Unlike std::stable_sort it needs no
// strict weak ordering, so an order with a tolerance (scores within 0.001 tie) is safe: elements
// move only when `before` says so, and equal ones keep their order.
template <typename T, typename Before>
void stableMergeSort(std::vector<T>& items, Before before) {
    constexpr std::size_t run = stableMergeSortRun;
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

// What stableMergeSort does to some of the items of a longer input, when `before` puts each of
// them ahead of every other item whichever way the two are compared. `positions` holds their
// places in the input (of `inputSize` items), in increasing order, and comes back in the order the
// sort gives them; `before` compares two places. Each insertion and merge step of the sort moves
// these items exactly as it would with the others absent, so the same steps over the same runs,
// taken with the others left out, give the same order.
template <typename Before>
void sparseMergeSort(std::vector<std::size_t>& positions, std::size_t inputSize, Before before) {
    constexpr std::size_t run = stableMergeSortRun;
    const std::size_t m = positions.size();
    for (std::size_t lo = 0; lo < m;) {
        std::size_t hi = lo + 1;
        while (hi < m && positions[hi] / run == positions[lo] / run) {
            ++hi;
        }
        for (std::size_t i = lo + 1; i < hi; ++i) {
            const std::size_t moving = positions[i];
            std::size_t j = i;
            for (; j > lo && before(moving, positions[j - 1]); --j) {
                positions[j] = positions[j - 1];
            }
            positions[j] = moving;
        }
        lo = hi;
    }
    std::vector<std::size_t> buffer;
    buffer.reserve(m);
    // The items of one run of the sort lie together, in the run's current order.
    const auto runEnd = [&](std::size_t from, std::size_t width) {
        const std::size_t block = positions[from] / width;
        std::size_t end = from;
        while (end < m && positions[end] / width == block) {
            ++end;
        }
        return end;
    };
    for (std::size_t width = run; width < inputSize; width *= 2) {
        buffer.clear();
        for (std::size_t lo = 0; lo < m;) {
            const std::size_t mid = runEnd(lo, width);
            // An odd run's partner on the left has none of the items: it comes through unchanged.
            std::size_t hi = mid;
            if ((positions[lo] / width) % 2 == 0 && mid < m && positions[mid] / width == positions[lo] / width + 1) {
                hi = runEnd(mid, width);
            }
            std::size_t a = lo;
            std::size_t b = mid;
            while (a < mid && b < hi) {
                if (before(positions[b], positions[a])) {
                    buffer.push_back(positions[b++]);
                } else {
                    buffer.push_back(positions[a++]);
                }
            }
            for (; a < mid; ++a) {
                buffer.push_back(positions[a]);
            }
            for (; b < hi; ++b) {
                buffer.push_back(positions[b]);
            }
            lo = hi;
        }
        positions.swap(buffer);
    }
}

} // namespace zelkora
