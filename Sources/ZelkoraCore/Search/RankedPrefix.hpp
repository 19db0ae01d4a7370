#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "ZelkoraCore/Search/StableMergeSort.hpp"

namespace zelkora {

// The first `count` items of the ranking order
//
//     before(a, b) = |score(a) − score(b)| > tolerance ? score(a) > score(b) : titleBefore(a, b)
//
// exactly as stableMergeSort(items, before) followed by a cut to `count` leaves them, at the cost
// of the items that can reach the front rather than of all of them. A search shows two dozen rows
// of tens of thousands of matches, most of which tie with many others.
//
// Why it is the same: let F be the items scoring at least some value t, chosen so that F holds at
// least `count` items and every score in F is more than the tolerance above every score outside
// it. Then `before` puts each item of F ahead of each other item whichever way they are compared,
// so every insertion and merge step of the sort moves the items of F exactly as it would with the
// others absent: the sort's output starts with F, in the order the sort gives F when F's items
// keep their places in the input. That order is computed directly (`sparseMergeSort`); and when
// the tolerance ties F's scores in clean groups (each group's span within the tolerance, the
// groups farther apart than it), `before` is a strict weak ordering on F, whose stable order is
// unique, so a selection by (group, title, input position) gives it for less.
//
// `titleBefore` must be a strict weak ordering; scores must not be NaN (a NaN falls back to the
// whole sort).
namespace rankedPrefixDetail {

// `onlyIfClean`: give up, leaving `items` as they are and answering false, unless the front is in
// clean groups.
template <typename T, typename Score, typename TitleBefore>
bool keep(std::vector<T>& items, std::size_t count, double tolerance, Score score, TitleBefore titleBefore,
          bool onlyIfClean) {
    const auto before = [&](const T& a, const T& b) {
        const double x = score(a);
        const double y = score(b);
        if (std::fabs(x - y) > tolerance) {
            return x > y;
        }
        return titleBefore(a, b);
    };
    const std::size_t n = items.size();
    const auto wholeSort = [&] {
        stableMergeSort(items, before);
        if (items.size() > count) {
            items.resize(count);
        }
    };
    // Below this the whole sort costs next to nothing.
    constexpr std::size_t smallInput = 64;
    if (count == 0 || n == 0) {
        items.clear();
        return true;
    }
    if (!onlyIfClean && (n <= count || n <= smallInput)) {
        wholeSort();
        return true;
    }

    // The count-th highest score: a min-heap of the `count` highest seen.
    std::vector<double> top;
    top.reserve(std::min(count, n));
    for (const T& item : items) {
        const double s = score(item);
        if (std::isnan(s)) {
            if (onlyIfClean) {
                return false;
            }
            wholeSort();
            return true;
        }
        if (top.size() < count) {
            top.push_back(s);
            std::push_heap(top.begin(), top.end(), std::greater<>{});
        } else if (s > top.front()) {
            std::pop_heap(top.begin(), top.end(), std::greater<>{});
            top.back() = s;
            std::push_heap(top.begin(), top.end(), std::greater<>{});
        }
    }
    const double kth = top.front();

    // Lower the threshold along scores within the tolerance of each other until a clear gap
    // opens below it. A long chain of such scores is rare; past a few steps, sort everything.
    // The first pass also gathers the scores above the count-th (fewer than `count` items).
    std::vector<double> distinct{kth};
    double low = kth;
    constexpr int maxSteps = 8;
    for (int step = 0;; ++step) {
        bool found = false;
        double next = 0;
        for (const T& item : items) {
            const double s = score(item);
            if (step == 0 && s > kth) {
                distinct.push_back(s);
            }
            if (s < low && (!found || s > next)) {
                next = s;
                found = true;
            }
        }
        // Subtraction rounds monotonically, so the gap between these two bounds every other pair
        // across the threshold.
        if (!found || low - next > tolerance) {
            break;
        }
        if (step == maxSteps) {
            if (onlyIfClean) {
                return false;
            }
            wholeSort();
            return true;
        }
        low = next;
        distinct.push_back(next);
    }

    // F's distinct scores: those above the count-th highest and the chain walked down from it.
    std::sort(distinct.begin(), distinct.end(), std::greater<>{});
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // Group of each distinct score; clean when each group's span is within the tolerance.
    std::vector<std::uint32_t> groupOf(distinct.size(), 0);
    bool clean = true;
    double groupTop = distinct.front();
    for (std::size_t d = 1; d < distinct.size(); ++d) {
        if (std::fabs(distinct[d - 1] - distinct[d]) > tolerance) {
            groupOf[d] = groupOf[d - 1] + 1;
            groupTop = distinct[d];
        } else {
            groupOf[d] = groupOf[d - 1];
            if (std::fabs(groupTop - distinct[d]) > tolerance) {
                clean = false;
                break;
            }
        }
    }

    std::vector<std::size_t> order;
    if (clean) {
        // The `count` least of F by (group, title, input position), kept in a max-heap while F
        // streams past: most items lose their one comparison with the heap's top.
        struct Keyed {
            std::uint32_t group;
            std::size_t index;
        };
        const auto less = [&](const Keyed& a, const Keyed& b) {
            if (a.group != b.group) {
                return a.group < b.group;
            }
            if (titleBefore(items[a.index], items[b.index])) {
                return true;
            }
            if (titleBefore(items[b.index], items[a.index])) {
                return false;
            }
            return a.index < b.index;
        };
        std::vector<Keyed> heap;
        heap.reserve(std::min(count, n));
        for (std::size_t i = 0; i < n; ++i) {
            const double s = score(items[i]);
            if (!(s >= low)) {
                continue;
            }
            const auto at = std::lower_bound(distinct.begin(), distinct.end(), s, std::greater<>{});
            const Keyed keyed{groupOf[static_cast<std::size_t>(at - distinct.begin())], i};
            if (heap.size() < count) {
                heap.push_back(keyed);
                std::push_heap(heap.begin(), heap.end(), less);
            } else if (less(keyed, heap.front())) {
                std::pop_heap(heap.begin(), heap.end(), less);
                heap.back() = keyed;
                std::push_heap(heap.begin(), heap.end(), less);
            }
        }
        std::sort_heap(heap.begin(), heap.end(), less);
        for (const Keyed& k : heap) {
            order.push_back(k.index);
        }
    } else {
        if (onlyIfClean) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (score(items[i]) >= low) {
                order.push_back(i);
            }
        }
        sparseMergeSort(order, n, [&](std::size_t a, std::size_t b) { return before(items[a], items[b]); });
        if (order.size() > count) {
            order.resize(count);
        }
    }

    std::vector<T> kept;
    kept.reserve(order.size());
    for (const std::size_t i : order) {
        kept.push_back(std::move(items[i]));
    }
    // Moved back rather than swapped in, so that `items` keeps its capacity for a caller that
    // reuses it.
    items.clear();
    std::move(kept.begin(), kept.end(), std::back_inserter(items));
    return true;
}

} // namespace rankedPrefixDetail

template <typename T, typename Score, typename TitleBefore>
void keepRankedPrefix(std::vector<T>& items, std::size_t count, double tolerance, Score score,
                      TitleBefore titleBefore) {
    (void)rankedPrefixDetail::keep(items, count, tolerance, score, titleBefore, false);
}

// keepRankedPrefix when the front is in clean groups (see above), whose order depends on the
// items' relative places alone, not on the places of the items behind; otherwise `items` stay as
// they are and the answer is false. A caller that left out items it knows cannot reach the front
// thus learns whether their absence changed nothing.
template <typename T, typename Score, typename TitleBefore>
bool keepCleanRankedPrefix(std::vector<T>& items, std::size_t count, double tolerance, Score score,
                           TitleBefore titleBefore) {
    return rankedPrefixDetail::keep(items, count, tolerance, score, titleBefore, true);
}

} // namespace zelkora
