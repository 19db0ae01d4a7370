#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/CancellationToken.hpp"

#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIProvider.hpp"

namespace zelk {

// Reads a streamed chat answer as its bytes arrive: Ollama's JSON lines, or the server-sent
// event lines of OpenAI-compatible services and of the account gateway. Lines may be split
// anywhere between chunks; CR, LF and CRLF all end a line.
class ZelkAIStreamParser {
  public:
    using Sink = std::function<void(std::string fragment)>;

    // A line longer than this is dropped unread, so a peer that never ends a line cannot make
    // the reader hold an unbounded buffer.
    static constexpr std::size_t maxLineBytes = 16u << 20;

    // A line's reading watches `cancellation` when one is given (it must outlive the parser).
    explicit ZelkAIStreamParser(ZelkAIProvider provider,
                                const platform::CancellationToken* cancellation = nullptr);

    // Hands each non-empty fragment to `sink` in order. False once the end of the answer was
    // read ("[DONE]", or Ollama's "done": true); bytes after it are never looked at.
    bool feed(std::string_view bytes, const Sink& sink);
    // The body ended: reads a last line that has no line break.
    void finish(const Sink& sink);

    bool ended() const { return ended_; }
    // For the credits back end, the latest value of each balance seen so far (headers first,
    // then every event's "halvero_billing").
    const ZelkAIBillingBalance& balance() const { return balance_; }
    void takeBalance(const ZelkAIBillingBalance& found);

  private:
    void readLine(std::string_view line, const Sink& sink);
    void readEventLine(std::string_view line, const Sink& sink);
    // Ollama's line, or an event's payload: a JSON object.
    void readObjectLine(std::string_view payload, const Sink& sink);

    ZelkAIProvider provider_;
    const platform::CancellationToken* cancellation_;
    std::string pending_;
    bool discarding_ = false; // inside a line that passed maxLineBytes
    bool ended_ = false;
    ZelkAIBillingBalance balance_;
};

} // namespace zelk
