#include "Zelkbase/Localization/LoadedLanguageCatalog.hpp"

#include <algorithm>
#include <array>

#include "Zelkbase/Localization/CatalogCharacters.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

std::string joined(const std::vector<std::string>& pieces, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < from + count; ++i) {
        out += pieces[i];
    }
    return out;
}

// The first and last three and two characters of a text, the keys of the template indexes. Where
// characters are single bytes the keys are views into the text itself, with no allocation.
class EdgeKeys {
public:
    explicit EdgeKeys(std::string_view text) {
        if (CatalogCharacters::isOneBytePerCharacter(text)) {
            enough_ = text.size() >= 3;
            if (enough_) {
                prefix_ = {text.substr(0, 3), text.substr(0, 2)};
                suffix_ = {text.substr(text.size() - 3), text.substr(text.size() - 2)};
            }
            return;
        }
        const auto characters = unicode::graphemes(text);
        enough_ = characters.size() >= 3;
        if (enough_) {
            const std::size_t n = characters.size();
            storage_ = {joined(characters, 0, 3), joined(characters, 0, 2), joined(characters, n - 3, 3),
                        joined(characters, n - 2, 2)};
            prefix_ = {storage_[0], storage_[1]};
            suffix_ = {storage_[2], storage_[3]};
        }
    }

    bool enough() const { return enough_; }
    const std::array<std::string_view, 2>& prefix() const { return prefix_; }
    const std::array<std::string_view, 2>& suffix() const { return suffix_; }

private:
    bool enough_ = false;
    std::array<std::string, 4> storage_;
    std::array<std::string_view, 2> prefix_{};
    std::array<std::string_view, 2> suffix_{};
};

std::optional<std::string> firstMatch(const LoadedLanguageCatalog::TemplateIndex& index,
                                      const std::array<std::string_view, 2>& keys, std::string_view en) {
    for (std::string_view key : keys) {
        const auto bucket = index.find(key);
        if (bucket == index.end()) {
            continue;
        }
        for (const CompiledTemplate& compiled : bucket->second) {
            if (auto result = compiled.apply(en)) {
                return result;
            }
        }
    }
    return std::nullopt;
}

void sortByWeight(LoadedLanguageCatalog::TemplateIndex& index) {
    for (auto& [key, list] : index) {
        std::stable_sort(list.begin(), list.end(), [](const CompiledTemplate& a, const CompiledTemplate& b) {
            return a.literalWeight > b.literalWeight;
        });
    }
}

} // namespace

LoadedLanguageCatalog::LoadedLanguageCatalog(CatalogStringMap strings,
                                             const std::map<std::string, std::string>& templates)
    : strings_(std::move(strings)) {
    for (const auto& [source, target] : templates) {
        if (target.empty()) {
            continue;
        }
        if (auto compiled = CompiledTemplate::compile(source, target)) {
            index(std::move(*compiled));
        }
    }
    sortByWeight(byPrefix_);
    sortByWeight(bySuffix_);
}

void LoadedLanguageCatalog::index(CompiledTemplate compiled) {
    const auto first = unicode::graphemes(compiled.sourceLiterals.front());
    if (first.size() >= 2) {
        byPrefix_[joined(first, 0, std::min<std::size_t>(3, first.size()))].push_back(std::move(compiled));
        return;
    }
    const auto last = unicode::graphemes(compiled.sourceLiterals.back());
    if (last.size() >= 2) {
        const std::size_t length = std::min<std::size_t>(3, last.size());
        bySuffix_[joined(last, last.size() - length, length)].push_back(std::move(compiled));
    }
}

const LoadedLanguageCatalog& LoadedLanguageCatalog::empty() {
    static const LoadedLanguageCatalog catalog;
    return catalog;
}

std::optional<std::string> LoadedLanguageCatalog::lookup(std::optional<std::string_view> key,
                                                         std::string_view en) const {
    if (key) {
        if (const auto found = strings_.find(*key); found != strings_.end() && !found->second.empty()) {
            return found->second;
        }
    }
    if (const auto found = strings_.find(en); found != strings_.end() && !found->second.empty()) {
        return found->second;
    }
    if (byPrefix_.empty() && bySuffix_.empty()) {
        return std::nullopt;
    }
    const EdgeKeys keys(en);
    if (!keys.enough()) {
        return std::nullopt;
    }
    if (!byPrefix_.empty()) {
        if (auto result = firstMatch(byPrefix_, keys.prefix(), en)) {
            return result;
        }
    }
    if (!bySuffix_.empty()) {
        return firstMatch(bySuffix_, keys.suffix(), en);
    }
    return std::nullopt;
}

} // namespace zelk
