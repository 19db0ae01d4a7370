#pragma once

#include <optional>

namespace zelk::platform {

// How far below its starting weight a background thread runs: work nobody is waiting on at that
// moment (a rescan of the installed applications) gives way to the thread that answers keys, yet
// still gets a fair share of a busy core, so it ends in a time the user can wait for. A thread
// that sleeps or yields is never held up by it either way; what changes is who runs first when
// both want the same core.
inline constexpr int backgroundNicenessStep = 10;

// Lowers the calling thread's scheduling weight by `backgroundNicenessStep` nice levels (capped
// at the lowest, 19). Only this thread changes: on Linux a nice value belongs to the thread, and
// threads it starts later inherit it. Answers false, changing nothing, when the system refuses.
bool moveCurrentThreadToBackground();

// The calling thread's nice value, or nullopt when it cannot be read.
std::optional<int> currentThreadNiceness();

} // namespace zelk::platform
