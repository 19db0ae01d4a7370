#include "Zelkbase/Cloud/AI/ZelkAIStreamParser.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParserLine.hpp"

namespace zelk {
namespace {

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

std::size_t lineBreakIn(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (isLineBreak(bytes[i])) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Trimmed of white space and newlines. ASCII blanks at the ends are cut in place; only a line
// whose ends hold other bytes takes the Unicode path (and a copy).
std::string_view trimmed(std::string_view text, std::string& storage) {
    while (!text.empty() && isAsciiBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isAsciiBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && (static_cast<unsigned char>(text.front()) >= 0x80 ||
                          static_cast<unsigned char>(text.back()) >= 0x80)) {
        storage = unicode::trimWhitespaceAndNewlines(text);
        return storage;
    }
    return text;
}

ZelkAIStreamLineForm lineFormOf(ZelkAIProvider provider) {
    if (provider == ZelkAIProvider::ollamaLocal) {
        return ZelkAIStreamLineForm::ollama;
    }
    return provider == ZelkAIProvider::halveroCredits ? ZelkAIStreamLineForm::billedEvent
                                                      : ZelkAIStreamLineForm::event;
}

void deliver(std::optional<std::string> fragment, const ZelkAIStreamParser::Sink& sink) {
    if (fragment && !fragment->empty()) {
        sink(std::move(*fragment));
    }
}

} // namespace

ZelkAIStreamParser::ZelkAIStreamParser(ZelkAIProvider provider, const platform::CancellationToken* cancellation)
    : provider_(provider), cancellation_(cancellation) {}

void ZelkAIStreamParser::takeBalance(const ZelkAIBillingBalance& found) {
    if (found.availableUSD) {
        balance_.availableUSD = found.availableUSD;
    }
    if (found.creditsAvailable) {
        balance_.creditsAvailable = found.creditsAvailable;
    }
}

bool ZelkAIStreamParser::feed(std::string_view bytes, const Sink& sink) {
    while (!ended_ && !bytes.empty()) {
        const std::size_t end = lineBreakIn(bytes);
        const std::string_view piece = bytes.substr(0, end);
        if (end == std::string_view::npos) {
            if (!discarding_) {
                if (pending_.size() + piece.size() > maxLineBytes) {
                    pending_.clear();
                    discarding_ = true;
                } else {
                    pending_.append(piece);
                }
            }
            return true;
        }
        if (discarding_) {
            discarding_ = false;
        } else if (pending_.empty()) {
            // The usual case: the whole line is inside this chunk and needs no copy.
            readLine(piece, sink);
        } else if (pending_.size() + piece.size() <= maxLineBytes) {
            pending_.append(piece);
            readLine(pending_, sink);
        }
        pending_.clear();
        bytes.remove_prefix(end);
        while (!bytes.empty() && isLineBreak(bytes.front())) {
            bytes.remove_prefix(1);
        }
    }
    return !ended_;
}

void ZelkAIStreamParser::finish(const Sink& sink) {
    if (!ended_ && !discarding_ && !pending_.empty()) {
        readLine(pending_, sink);
    }
    pending_.clear();
    discarding_ = false;
}

void ZelkAIStreamParser::readLine(std::string_view raw, const Sink& sink) {
    std::string storage;
    const std::string_view line = trimmed(raw, storage);
    if (line.empty()) {
        return;
    }
    if (provider_ == ZelkAIProvider::ollamaLocal) {
        readObjectLine(line, sink);
    } else {
        readEventLine(line, sink);
    }
}

void ZelkAIStreamParser::readObjectLine(std::string_view payload, const Sink& sink) {
    const ZelkAIStreamLineForm form = lineFormOf(provider_);
    auto line = readStreamLineQuickly(payload, form);
    if (!line) {
        line = readStreamLineFully(payload, form, cancellation_);
    }
    if (!line) {
        return;
    }
    takeBalance(line->balance);
    deliver(std::move(line->fragment), sink);
    if (line->done) {
        ended_ = true;
    }
}

void ZelkAIStreamParser::readEventLine(std::string_view line, const Sink& sink) {
    if (line.starts_with(':') || line.starts_with("event:") || line.starts_with("id:") ||
        line.starts_with("retry:")) {
        return;
    }
    std::string storage;
    std::string_view payload;
    if (line.starts_with("data:")) {
        payload = trimmed(line.substr(5), storage);
    } else if (line.starts_with('{')) {
        payload = line;
    } else {
        return;
    }
    if (payload == "[DONE]") {
        ended_ = true;
        return;
    }
    readObjectLine(payload, sink);
}

} // namespace zelk
