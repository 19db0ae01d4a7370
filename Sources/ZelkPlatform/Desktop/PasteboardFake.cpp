#include "ZelkPlatform/Desktop/Pasteboard.hpp"

#include <utility>

namespace zelk::platform {

std::optional<std::string> PasteboardFake::string() {
    for (const auto& item : content) {
        for (const auto& [type, data] : item.entries) {
            if (type == plainTextType) {
                return data;
            }
        }
    }
    return std::nullopt;
}

std::vector<PasteboardItem> PasteboardFake::items() {
    return content;
}

PasteboardSnapshotStatus PasteboardFake::lastSnapshotStatus() const {
    if (snapshotStatus) {
        return *snapshotStatus;
    }
    return content.empty() ? PasteboardSnapshotStatus::noOwner : PasteboardSnapshotStatus::read;
}

std::int64_t PasteboardFake::changeCount() {
    return changes_;
}

void PasteboardFake::clearContents() {
    if (refuseWrites) {
        return;
    }
    content.clear();
    ++changes_;
}

bool PasteboardFake::setString(const std::string& text) {
    if (refuseWrites) {
        return false;
    }
    content = {PasteboardItem{{{plainTextType, text}}}};
    ++changes_;
    return true;
}

bool PasteboardFake::writeItems(const std::vector<PasteboardItem>& items) {
    if (refuseWrites) {
        return false;
    }
    content = items;
    ++changes_;
    return true;
}

void PasteboardFake::simulateExternalCopy(std::vector<PasteboardItem> items) {
    content = std::move(items);
    ++changes_;
}

} // namespace zelk::platform
