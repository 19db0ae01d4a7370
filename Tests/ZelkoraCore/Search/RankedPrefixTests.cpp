#include "ZelkoraCore/Search/RankedPrefix.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkoraCore/Search/StableMergeSort.hpp"

namespace zelkora {
namespace {

struct Row {
    double score;
    std::string title;
    int id;
    friend bool operator==(const Row&, const Row&) = default;
};

// Case-blind, so titles that differ in case alone tie and fall back to their input order.
bool titleBefore(const Row& a, const Row& b) {
    const std::size_t n = std::min(a.title.size(), b.title.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<char>(std::tolower(static_cast<unsigned char>(a.title[i])));
        const auto y = static_cast<char>(std::tolower(static_cast<unsigned char>(b.title[i])));
        if (x != y) {
            return x < y;
        }
    }
    return a.title.size() < b.title.size();
}

constexpr double tolerance = 0.001;

std::vector<Row> reference(std::vector<Row> rows, std::size_t count) {
    stableMergeSort(rows, [](const Row& a, const Row& b) {
        if (std::fabs(a.score - b.score) > tolerance) {
            return a.score > b.score;
        }
        return titleBefore(a, b);
    });
    if (rows.size() > count) {
        rows.resize(count);
    }
    return rows;
}

std::vector<Row> ranked(std::vector<Row> rows, std::size_t count) {
    keepRankedPrefix(rows, count, tolerance, [](const Row& r) { return r.score; }, titleBefore);
    return rows;
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next(std::uint32_t bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    std::uint32_t state_;
};

// How the scores of one generated input are drawn.
enum class Scores {
    fewValues,       // a handful of exact values: long runs of ties broken by title and input order
    lattice,         // multiples of 0.05 with a few near ties of a thousandth or less
    nearTieChains,   // steps of 0.0004 to 0.0009: neighbours tie, their ends do not
    tiesAtTheBorder, // values exactly one tolerance apart, where rounding decides
    recencyLike,     // 100 plus 14 times log2 of a count times an age factor, as the palette scores
};

std::vector<Row> generate(Generator& g, std::size_t n, Scores kind) {
    static const std::vector<std::string> titles{"Mail", "mail", "Atlas", "atlas 2", "Zebra", "b", "B", "",
                                                 "Calendar", "calc", "Cal", "z", "Atlas"};
    std::vector<Row> rows;
    for (std::size_t i = 0; i < n; ++i) {
        double score = 0;
        switch (kind) {
        case Scores::fewValues: score = 100.0 + 10.0 * g.next(4); break;
        case Scores::lattice:
            score = 50 + 0.05 * g.next(400) + (g.next(10) == 0 ? 0.0001 * g.next(12) : 0.0);
            break;
        case Scores::nearTieChains: score = 100 + (0.0004 + 0.0001 * g.next(6)) * g.next(60); break;
        case Scores::tiesAtTheBorder: score = 100.0 + 0.001 * g.next(5) + (g.next(3) == 0 ? 10.0 : 0.0); break;
        case Scores::recencyLike: {
            const double factors[] = {0.4, 0.85, 1.5, 2.0};
            const double w = g.next(5) == 0 ? std::log2(1.0 + g.next(9)) * factors[g.next(4)] : 0.0;
            score = (g.next(20) == 0 ? 220.0 : 100.0) + 14 * w;
            break;
        }
        }
        rows.push_back({score, titles[g.next(static_cast<std::uint32_t>(titles.size()))], static_cast<int>(i)});
    }
    return rows;
}

TEST(RankedPrefix, KeepsExactlyWhatTheWholeSortKeeps) {
    Generator g(12345);
    const std::vector<Scores> kinds{Scores::fewValues, Scores::lattice, Scores::nearTieChains,
                                    Scores::tiesAtTheBorder, Scores::recencyLike};
    const std::vector<std::size_t> sizes{0, 1, 5, 64, 65, 100, 257, 1000, 3001};
    const std::vector<std::size_t> counts{0, 1, 3, 24, 100, 5000};
    for (const Scores kind : kinds) {
        for (const std::size_t n : sizes) {
            for (int round = 0; round < 3; ++round) {
                const auto rows = generate(g, n, kind);
                for (const std::size_t count : counts) {
                    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", " + std::to_string(n) +
                                 " rows, first " + std::to_string(count));
                    ASSERT_EQ(ranked(rows, count), reference(rows, count));
                }
            }
        }
    }
}

// Near ties that chain across the cut make the order no strict weak ordering; the rows at the
// front must still be the ones the merge sort puts there, including rows far below the best that
// a chain carries forward.
TEST(RankedPrefix, ChainsAcrossTheCutFollowTheMergeSort) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::size_t count;
    };
    std::vector<Case> cases;
    {
        // Rising in 0.0009 steps under one title: neighbours tie and keep their order, so the
        // chain holds rows back behind others well below them.
        std::vector<Row> rows;
        for (int i = 0; i < 100; ++i) {
            rows.push_back({100 + 0.0009 * i, "same", i});
        }
        for (int i = 100; i < 400; ++i) {
            rows.push_back({50.0 + 0.25 * (i % 7), "other", i});
        }
        cases.push_back({"one long chain", rows, 10});
    }
    {
        // A short chain straddling the 24th score, with thousands of exact ties below it.
        std::vector<Row> rows;
        for (int i = 0; i < 3000; ++i) {
            rows.push_back({i % 100 == 0 ? 200.0 + 0.0006 * (i / 100) : 100.0, (i % 3) ? "b" : "a", i});
        }
        cases.push_back({"chain over many ties", rows, 24});
    }
    {
        // Groups whose span exceeds the tolerance only together.
        std::vector<Row> rows;
        for (int i = 0; i < 500; ++i) {
            const double steps[] = {0.0, 0.0006, 0.0012, 5.0, 5.0006};
            rows.push_back({100 + steps[i % 5], std::string(1, static_cast<char>('a' + (i * 7) % 5)), i});
        }
        cases.push_back({"overlapping groups", rows, 24});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ranked(c.rows, c.count), reference(c.rows, c.count));
    }
    // The long chain puts a row ahead of the best one although more than the tolerance divides them.
    const Row first = ranked(cases[0].rows, 1).front();
    EXPECT_GT(100 + 0.0009 * 99 - first.score, tolerance);
}

TEST(RankedPrefix, SparseMergeSortMatchesTheWholeSortOnTheItemsAhead) {
    // Items scoring 10 or more are ahead of all others; sorted with the others left out, keeping
    // their places, they must come out in the whole sort's order.
    Generator g(99);
    for (const std::size_t n : {17u, 100u, 1000u, 4099u}) {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < n; ++i) {
            const bool ahead = g.next(4) == 0;
            rows.push_back({(ahead ? 10.0 : 0.0) + 0.0007 * g.next(8), g.next(2) ? "x" : "y", static_cast<int>(i)});
        }
        const auto before = [&rows](std::size_t a, std::size_t b) {
            if (std::fabs(rows[a].score - rows[b].score) > tolerance) {
                return rows[a].score > rows[b].score;
            }
            return titleBefore(rows[a], rows[b]);
        };
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < n; ++i) {
            if (rows[i].score >= 10.0) {
                positions.push_back(i);
            }
        }
        sparseMergeSort(positions, n, before);
        const auto whole = reference(rows, positions.size());
        ASSERT_EQ(whole.size(), positions.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            ASSERT_EQ(rows[positions[k]].id, whole[k].id) << "n " << n << ", place " << k;
        }
    }
}

} // namespace
} // namespace zelkora
