#pragma once

#include <string>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// One executed tool call as the host shows it. Stored by hosts as JSON; decoding requires every
// key. `coding` is the host's date form.
struct ZelkAgentStepRecord {
    crypto::Uuid id;
    std::string toolName;
    std::string summary;
    bool ok = false;
    Date timestamp;

    json::Value encode(json::DateCoding coding = json::DateCoding::iso8601Milliseconds) const;
    static ZelkAgentStepRecord decode(const json::Value& object,
                                      json::DateCoding coding = json::DateCoding::iso8601Milliseconds);
    friend bool operator==(const ZelkAgentStepRecord&, const ZelkAgentStepRecord&) = default;
};

// One entry of the agent transcript, which hosts keep, show and hand back as history.
struct ZelkAgentChatMessage {
    enum class Role { user, assistant };

    ZelkAgentChatMessage(crypto::Uuid id, Role role, std::string text, std::vector<ZelkAgentStepRecord> steps,
                         bool isError, Date timestamp)
        : text(std::move(text)), steps(std::move(steps)), isError(isError), id_(id), role_(role),
          timestamp_(timestamp) {}

    const crypto::Uuid& id() const { return id_; }
    Role role() const { return role_; }
    Date timestamp() const { return timestamp_; }

    // A host fills these in while the turn runs.
    std::string text;
    std::vector<ZelkAgentStepRecord> steps;
    // The text reports a failure and is never sent back to the model.
    bool isError = false;

    json::Value encode(json::DateCoding coding = json::DateCoding::iso8601Milliseconds) const;
    static ZelkAgentChatMessage decode(const json::Value& object,
                                       json::DateCoding coding = json::DateCoding::iso8601Milliseconds);
    friend bool operator==(const ZelkAgentChatMessage&, const ZelkAgentChatMessage&) = default;

  private:
    crypto::Uuid id_;
    Role role_;
    Date timestamp_;
};

std::string_view rawValue(ZelkAgentChatMessage::Role role);

} // namespace zelk
