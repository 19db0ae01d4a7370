#include "ZelkoraCore/Expander/SnippetCharacters.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zelkora {
namespace {

std::string nfcKey(const icu::UnicodeString& cluster) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string key;
    if (U_SUCCESS(status)) {
        icu::UnicodeString normalized = nfc->normalize(cluster, status);
        if (U_SUCCESS(status)) {
            normalized.toUTF8String(key);
            return key;
        }
    }
    cluster.toUTF8String(key);
    return key;
}

// Creating a break iterator is costly; each thread keeps one.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            created.reset();
        }
        return created;
    }();
    return iterator.get();
}

} // namespace

bool SnippetCharacter::isLetterOrNumber() const {
    if (text.empty()) {
        return false;
    }
    UChar32 first = 0;
    std::int32_t offset = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset,
            static_cast<std::int32_t>(text.size()), first);
    if (first < 0) {
        return false;
    }
    const std::int32_t mask = U_GC_L_MASK | U_GC_N_MASK;
    return (U_GET_GC_MASK(first) & mask) != 0;
}

std::vector<SnippetCharacter> SnippetCharacters::split(std::string_view text) {
    std::vector<SnippetCharacter> characters;
    if (isPlainAscii(text)) {
        characters.reserve(text.size());
        for (char c : text) {
            characters.push_back({std::string(1, c), std::string(1, c)});
        }
        return characters;
    }
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    const auto add = [&](std::int32_t start, std::int32_t end) {
        icu::UnicodeString cluster(unicode, start, end - start);
        std::string piece;
        cluster.toUTF8String(piece);
        characters.push_back({piece, nfcKey(cluster)});
    };
    icu::BreakIterator* iterator = characterIterator();
    if (iterator == nullptr) {
        // Without break data every code point stands alone, which still matches plain triggers.
        for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
            add(i, unicode.moveIndex32(i, 1));
        }
        return characters;
    }
    iterator->setText(unicode);
    std::int32_t start = iterator->first();
    for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        add(start, end);
        start = end;
    }
    return characters;
}

bool SnippetCharacters::isPlainAscii(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c == '\r') {
            return false;
        }
    }
    return true;
}

std::string SnippetCharacters::join(const std::vector<SnippetCharacter>& characters) {
    std::size_t size = 0;
    for (const auto& character : characters) {
        size += character.text.size();
    }
    std::string text;
    text.reserve(size);
    for (const auto& character : characters) {
        text += character.text;
    }
    return text;
}

} // namespace zelkora
