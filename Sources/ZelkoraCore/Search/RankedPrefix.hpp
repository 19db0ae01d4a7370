#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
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
// unique, so a partial selection by (group, title, input position) gives it for less.
//
// `titleBefore` must be a strict weak ordering; scores must not be NaN (a NaN falls back to the
// whole sort).
template <typename T, typename Score, typename TitleBefore>
void keepRankedPrefix(std::vector<T>& items, std::size_t count, double tolerance, Score score,
                      TitleBefore titleBefore) {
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
    if (count == 0) {
        items.clear();
        return;
    }
    if (n <= count || n <= smallInput) {
        wholeSort();
        return;
    }

    // The count-th highest score: a min-heap of the `count` highest seen.
    std::vector<double> top;
    top.reserve(count);
    for (const T& item : items) {
        const double s = score(item);
        if (std::isnan(s)) {
            wholeSort();
            return;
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
    std::vector<double> chain{kth};
    double low = kth;
    constexpr int maxSteps = 8;
    for (int step = 0;; ++step) {
        bool found = false;
        double next = 0;
        for (const T& item : items) {
            const double s = score(item);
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
            wholeSort();
            return;
        }
        low = next;
        chain.push_back(next);
    }

    // F, in input order.
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < n; ++i) {
        if (score(items[i]) >= low) {
            front.push_back(i);
        }
    }

    // F's distinct scores: those above the count-th highest (fewer than `count` items) and the
    // chain walked down from it.
    std::vector<double> distinct = chain;
    for (const std::size_t i : front) {
        if (score(items[i]) > kth) {
            distinct.push_back(score(items[i]));
        }
    }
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
        struct Keyed {
            std::uint32_t group;
            std::size_t index;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(front.size());
        for (const std::size_t i : front) {
            const auto at = std::lower_bound(distinct.begin(), distinct.end(), score(items[i]), std::greater<>{});
            keyed.push_back({groupOf[static_cast<std::size_t>(at - distinct.begin())], i});
        }
        const std::size_t kept = std::min(count, keyed.size());
        std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(kept), keyed.end(),
                          [&](const Keyed& a, const Keyed& b) {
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
                          });
        for (std::size_t k = 0; k < kept; ++k) {
            order.push_back(keyed[k].index);
        }
    } else {
        order = std::move(front);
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
    items = std::move(kept);
}

} // namespace zelkora
