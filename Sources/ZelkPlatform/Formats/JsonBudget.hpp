#pragma once

#include <cstddef>
#include <string>

// What both JSON readers (the module's parser and the outside reader) share beyond the module's
// interface: the one depth limit and the memory budget of the values read. Besides what
// json::parse promises, both readers refuse any byte after the document but white space (a NUL
// among them), a value nested deeper than the writer writes, and more values than ValueBudget
// lets a document of its size hold. "-0" reads as the unsigned 0, as "0" does; "-0.0" as the
// double it is, and the writer writes it back as "-0.0".
namespace zelk::json {

// The deepest a value may sit, for the writer and for both readers: the top-level value is at
// depth 0.
inline constexpr int maxNestingDepth = 1000;

// What the values read from a document may cost in memory, so that a document made of tiny
// values ("[{},{},...]") cannot take many times its size: each value is charged about what its
// node takes, and a document whose values pass a few times its own size (with a floor that small
// documents never reach) is refused.
class ValueBudget {
  public:
    explicit ValueBudget(std::size_t textBytes);
    // Each returns false once the budget is spent.
    bool scalar() { return charge(kNode); }
    bool container() { return charge(kNode + kHeapHeader); }
    bool string(std::size_t bytes) { return charge(kNode + kHeapHeader + heapText(bytes)); }
    // A new member's key; its value is charged by itself.
    bool key(std::size_t bytes) { return charge(kHeapHeader + heapText(bytes)); }
    std::string refusal() const;

  private:
    static constexpr std::size_t kNode = 16;
    static constexpr std::size_t kHeapHeader = 32;
    static std::size_t heapText(std::size_t bytes) { return bytes < 16 ? 0 : bytes + 1; }
    bool charge(std::size_t bytes) {
        spent_ += bytes;
        return spent_ <= budget_;
    }
    std::size_t textBytes_;
    std::size_t budget_;
    std::size_t spent_ = 0;
};

} // namespace zelk::json
