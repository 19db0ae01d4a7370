#include "Zelkbase/Hotkeys/ZelkGlobalHotkeyManager.hpp"

#include <limits>
#include <map>
#include <utility>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"

namespace zelk {

class ZelkGlobalHotkeyManager::State : public std::enable_shared_from_this<State> {
  public:
    // Identifiers 1 … 4,294,967,294; after the last one registrations are refused.
    static constexpr std::uint32_t lastID = std::numeric_limits<std::uint32_t>::max() - 1;

    std::uint32_t nextID = 1;
    bool exhausted = false;
    std::map<std::uint32_t, platform::HotkeyTag> hotKeyRefs;
    std::map<std::uint32_t, std::function<void()>> handlers;
    std::optional<platform::HotkeyRefusal> lastRefusal;
    // Not owned: the manager's backend, which outlives every press it reports.
    std::weak_ptr<platform::HotkeyBackend> backend;

    // Runs on the backend's thread: it only decides whether the press is ours and hands it to
    // the main thread, where the action is looked up afresh (it may be gone by then).
    int handleHotkeyPressed(platform::HotkeyTag tag) {
        if (tag.signature != signature) {
            return eventNotHandledErr;
        }
        std::shared_ptr<State> self = shared_from_this();
        platform::mainExecutor().post([self, id = tag.id] {
            const auto it = self->handlers.find(id);
            if (it != self->handlers.end() && it->second) {
                // A copy: the action may unregister itself.
                auto action = it->second;
                action();
            } else if (auto backend = self->backend.lock()) {
                // No one is left to end a hold this press may have started.
                (void)backend->releaseHeldKeyboard();
            }
        });
        return noErr;
    }
};

ZelkGlobalHotkeyManager::ZelkGlobalHotkeyManager() : ZelkGlobalHotkeyManager(platform::makeHotkeyBackend()) {}

ZelkGlobalHotkeyManager::ZelkGlobalHotkeyManager(platform::DesktopResult<platform::HotkeyBackend> backend)
    : ZelkGlobalHotkeyManager(backend ? std::shared_ptr<platform::HotkeyBackend>(std::move(*backend))
                                      : nullptr) {
    if (!backend) {
        openError_ = std::move(backend.error());
    }
}

ZelkGlobalHotkeyManager::ZelkGlobalHotkeyManager(std::shared_ptr<platform::HotkeyBackend> backend)
    : state_(std::make_shared<State>()), backend_(std::move(backend)) {
    if (!backend_) {
        return;
    }
    state_->backend = backend_;
    // The backend refers back to the manager without owning it.
    std::weak_ptr<State> weak = state_;
    backend_->setPressHandler([weak](platform::HotkeyTag tag) {
        if (auto state = weak.lock()) {
            state->handleHotkeyPressed(tag);
        }
    });
}

ZelkGlobalHotkeyManager::~ZelkGlobalHotkeyManager() {
    unregisterAll();
    if (backend_) {
        backend_->setPressHandler(nullptr);
        // Nothing stays held for a released manager either.
        (void)backend_->releaseHeldKeyboard();
    }
}

std::optional<std::uint32_t> ZelkGlobalHotkeyManager::registerHotkey(const ZelkHotkeyDescriptor& descriptor,
                                                                     std::function<void()> action) {
    const platform::HotkeyChord chord{descriptor.keyCode, descriptor.carbonModifiers};
    if (state_->exhausted) {
        state_->lastRefusal =
            platform::HotkeyRefusal{chord, "cannot register " + chord.description() +
                                               ": this manager has issued all its identifiers"};
        return std::nullopt;
    }
    const std::uint32_t id = state_->nextID;
    if (id == State::lastID) {
        state_->exhausted = true;
    } else {
        ++state_->nextID;
    }
    if (!backend_) {
        state_->lastRefusal = platform::HotkeyRefusal{chord, "cannot register " + chord.description() + ": " +
                                                                 openError_->description()};
        return std::nullopt;
    }
    const platform::HotkeyTag tag{signature, id};
    auto grabbed = backend_->grab(chord, tag);
    if (!grabbed) {
        state_->lastRefusal = std::move(grabbed.error());
        return std::nullopt;
    }
    state_->hotKeyRefs[id] = tag;
    state_->handlers[id] = std::move(action);
    return id;
}

void ZelkGlobalHotkeyManager::unregister(std::uint32_t id) {
    const auto it = state_->hotKeyRefs.find(id);
    if (it != state_->hotKeyRefs.end()) {
        // Only a manager with a backend holds references.
        backend_->release(it->second);
        state_->hotKeyRefs.erase(it);
    }
    state_->handlers.erase(id);
}

void ZelkGlobalHotkeyManager::unregisterAll() {
    for (const auto& [id, tag] : state_->hotKeyRefs) {
        backend_->release(tag);
    }
    state_->hotKeyRefs.clear();
    state_->handlers.clear();
}

const std::optional<platform::HotkeyRefusal>& ZelkGlobalHotkeyManager::lastRefusal() const {
    return state_->lastRefusal;
}

std::optional<platform::DesktopError> ZelkGlobalHotkeyManager::backendError() const {
    if (openError_) {
        return openError_;
    }
    return backend_->failure();
}

} // namespace zelk
