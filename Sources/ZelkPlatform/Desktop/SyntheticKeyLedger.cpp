#include "ZelkPlatform/Desktop/SyntheticKeyLedger.hpp"

#include <chrono>
#include <deque>
#include <mutex>

namespace zelk::platform::x11::SyntheticKeyLedger {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLifetime = std::chrono::seconds(1);

struct Note {
    std::uint8_t keycode;
    std::uint32_t marker;
    Clock::time_point sentAt;
};

struct Ledger {
    std::mutex mutex;
    std::deque<Note> notes;
};

Ledger& ledger() {
    static Ledger instance;
    return instance;
}

} // namespace

void expect(std::uint8_t keycode, std::uint32_t marker) {
    Ledger& l = ledger();
    std::lock_guard lock(l.mutex);
    l.notes.push_back({keycode, marker, Clock::now()});
}

std::optional<std::uint32_t> claim(std::uint8_t keycode) {
    Ledger& l = ledger();
    std::lock_guard lock(l.mutex);
    const auto now = Clock::now();
    while (!l.notes.empty() && now - l.notes.front().sentAt > kLifetime) {
        l.notes.pop_front();
    }
    for (auto it = l.notes.begin(); it != l.notes.end(); ++it) {
        if (it->keycode == keycode) {
            const std::uint32_t marker = it->marker;
            l.notes.erase(it);
            return marker;
        }
    }
    return std::nullopt;
}

} // namespace zelk::platform::x11::SyntheticKeyLedger
