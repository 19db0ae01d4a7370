#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZelkPlatform/Desktop/DesktopError.hpp"
namespace zelk::platform {

// One clipboard item: its data in every format (type) it was offered in, in the owner's order.
struct PasteboardItem {
    std::vector<std::pair<std::string, std::string>> entries;

    friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;
};

// What became of the last snapshot (items()) taken through a pasteboard.
enum class PasteboardSnapshotStatus {
    read,              // every format that could be read is in it
    noOwner,           // no program held the clipboard: it was empty
    ownerDidNotAnswer, // the owner did not answer within the time limit
    aboveCap,          // the owner offered more than a snapshot may hold: nothing was taken
    nothingReadable,   // the owner answered, but with no format that could be kept
};

// The desktop's general clipboard. Main thread.
class Pasteboard {
  public:
    virtual ~Pasteboard() = default;

    // The plain-text content; nullopt when the clipboard holds no text.
    virtual std::optional<std::string> string() = 0;
    // Every item with every format that could be read.
    virtual std::vector<PasteboardItem> items() = 0;
    // items(), when all of their data together holds at most `byteLimit` bytes; nullopt when it
    // holds more. A clipboard of another program's is then not read beyond the limit.
    virtual std::optional<std::vector<PasteboardItem>> itemsWithin(std::size_t byteLimit) {
        std::vector<PasteboardItem> all = items();
        std::size_t total = 0;
        for (const PasteboardItem& item : all) {
            for (const auto& entry : item.entries) {
                total += entry.second.size();
            }
        }
        if (total > byteLimit) {
            return std::nullopt;
        }
        return all;
    }
    // Why the last items() gave what it gave; to be asked on the thread that called it.
    virtual PasteboardSnapshotStatus lastSnapshotStatus() const { return PasteboardSnapshotStatus::read; }
    // Grows whenever the content changes, by this process or another.
    virtual std::int64_t changeCount() = 0;

    virtual void clearContents() = 0;
    // Replaces the content with plain text. False when the clipboard could not be taken.
    virtual bool setString(const std::string& text) = 0;
    // Replaces the content with these items. False when the clipboard could not be taken.
    virtual bool writeItems(const std::vector<PasteboardItem>& items) = 0;
    // Set once the service stopped working for good because its display connection broke:
    // every later call then fails cleanly. nullopt while it works (and always for fakes).
    virtual std::optional<DesktopError> failure() const { return std::nullopt; }
};

// An in-memory clipboard for tests.
class PasteboardFake final : public Pasteboard {
  public:
    static constexpr const char* plainTextType = "text/plain;charset=utf-8";

    std::optional<std::string> string() override;
    std::vector<PasteboardItem> items() override;
    PasteboardSnapshotStatus lastSnapshotStatus() const override;
    std::int64_t changeCount() override;
    void clearContents() override;
    bool setString(const std::string& text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;

    // Another program copying something.
    void simulateExternalCopy(std::vector<PasteboardItem> items);

    std::vector<PasteboardItem> content;
    // Another program keeps the clipboard: clearing and writing change nothing, writes fail.
    bool refuseWrites = false;
    // What the next snapshots report; unset: "no owner" when empty, else "read".
    std::optional<PasteboardSnapshotStatus> snapshotStatus;

  private:
    std::int64_t changes_ = 0;
};

} // namespace zelk::platform
