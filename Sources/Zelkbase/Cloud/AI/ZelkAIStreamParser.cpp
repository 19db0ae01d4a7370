#include "Zelkbase/Cloud/AI/ZelkAIStreamParser.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

std::optional<json::Value> parseObject(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    return parsed;
}

void deliver(std::optional<std::string> fragment, const ZelkAIStreamParser::Sink& sink) {
    if (fragment && !fragment->empty()) {
        sink(std::move(*fragment));
    }
}

} // namespace

ZelkAIStreamParser::ZelkAIStreamParser(ZelkAIProvider provider) : provider_(provider) {}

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
        const std::size_t end = bytes.find_first_of("\r\n");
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
    const std::string line = unicode::trimWhitespaceAndNewlines(raw);
    if (line.empty()) {
        return;
    }
    if (provider_ == ZelkAIProvider::ollamaLocal) {
        readOllamaLine(line, sink);
    } else {
        readEventLine(line, sink);
    }
}

void ZelkAIStreamParser::readOllamaLine(std::string_view line, const Sink& sink) {
    const auto object = parseObject(line);
    if (!object) {
        return;
    }
    deliver(ZelkAIClient::extractOllamaStreamDelta(*object), sink);
    const auto done = object->find("done");
    if (done != object->end() && done->is_boolean() && done->get<bool>()) {
        ended_ = true;
    }
}

void ZelkAIStreamParser::readEventLine(std::string_view line, const Sink& sink) {
    if (line.starts_with(':') || line.starts_with("event:") || line.starts_with("id:") ||
        line.starts_with("retry:")) {
        return;
    }
    std::string payload;
    if (line.starts_with("data:")) {
        payload = unicode::trimWhitespaceAndNewlines(line.substr(5));
    } else if (line.starts_with('{')) {
        payload = std::string(line);
    } else {
        return;
    }
    if (payload == "[DONE]") {
        ended_ = true;
        return;
    }
    const auto object = parseObject(payload);
    if (!object) {
        return;
    }
    if (provider_ == ZelkAIProvider::halveroCredits) {
        takeBalance(ZelkAIClient::extractBillingBalance(nullptr, &*object));
    }
    deliver(ZelkAIClient::extractOpenAIStreamDelta(*object), sink);
}

} // namespace zelk
