#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"

namespace zelk {

// The JSON object of one stream line and what it is read for.
enum class ZelkAIStreamLineForm {
    ollama,      // Ollama's line: "message"."content" or "response", and "done"
    event,       // an event payload of an OpenAI-compatible service: the first choice's text
    billedEvent, // the account gateway's event payload: the text and "halvero_billing"
};

// What one line's JSON object says to the stream.
struct ZelkAIStreamLine {
    std::optional<std::string> fragment; // as the extractor gives it: possibly empty
    bool done = false;                   // Ollama's "done" is the boolean true
    ZelkAIBillingBalance balance;        // billed events only

    friend bool operator==(const ZelkAIStreamLine&, const ZelkAIStreamLine&) = default;
};

// The reading through the outside JSON reader and the client's extractors: nothing when `payload` is not
// a JSON object, or when `cancellation` (if given) is cancelled while it is read.
std::optional<ZelkAIStreamLine> readStreamLineFully(std::string_view payload, ZelkAIStreamLineForm form,
                                                    const platform::CancellationToken* cancellation = nullptr);

// A single pass over the bytes for the usual shapes of a line, with no document built. Nothing
// when the payload holds anything it does not fully understand (broken JSON, a repeated or
// escaped key, a billing member, deep nesting, ...): the caller then takes the
// full reading. Whatever it does read is exactly what readStreamLineFully gives.
std::optional<ZelkAIStreamLine> readStreamLineQuickly(std::string_view payload, ZelkAIStreamLineForm form);

} // namespace zelk
