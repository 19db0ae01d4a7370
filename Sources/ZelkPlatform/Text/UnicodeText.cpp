#include "ZelkPlatform/Text/UnicodeText.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"

namespace zelk::unicode {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t scalar;
    std::size_t length; // bytes consumed; for an ill-formed sequence, its maximal subpart
    bool valid;
};

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// One scalar from `text` at `i`, following the well-formed byte sequences of the Unicode
// standard (no overlongs, no surrogates, nothing above U+10FFFF).
Decoded decodeAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t scalar = 0;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
        scalar = lead & 0x1F;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        scalar = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        scalar = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {kReplacement, 1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            return {kReplacement, k, false};
        }
        const auto c = static_cast<unsigned char>(text[i + k]);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (!inRange(c, lo, hi)) {
            return {kReplacement, k, false};
        }
        scalar = (scalar << 6) | (c & 0x3F);
    }
    return {scalar, length, true};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isAsciiWhitespace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ICU reads ill-formed UTF-8 as U+FFFD too, but its idea of a maximal subpart may differ from
// ours; repairing first keeps every helper consistent.
icu::UnicodeString toIcu(std::string_view text) {
    if (isValidUtf8(text)) {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    }
    const std::string repaired = repairUtf8(text);
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(repaired.data(), static_cast<int32_t>(repaired.size())));
}

std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

const icu::Normalizer2* nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
}

const icu::Normalizer2* nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
}

icu::UnicodeString normalized(const icu::Normalizer2* normalizer, const icu::UnicodeString& text) {
    if (normalizer == nullptr) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

// Grapheme iterators are costly to create; each thread keeps its own, as they are not
// thread-safe.
icu::BreakIterator* graphemeIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    return iterator.get();
}

// Calls `emit(begin, end)` for every grapheme cluster of valid UTF-8 `text`, in byte offsets.
template <typename Emit> void forEachGrapheme(std::string_view text, Emit emit) {
    if (isAscii(text)) {
        // In ASCII only CR LF joins into one cluster.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t length =
                (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            emit(i, i + length);
            i += length - 1;
        }
        return;
    }
    icu::BreakIterator* iterator = graphemeIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (iterator == nullptr || U_FAILURE(status)) {
        utext_close(utext);
        // Without ICU data, fall back to one cluster per scalar rather than failing.
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = decodeAt(text, i).length;
            emit(i, i + length);
            i += length;
        }
        return;
    }
    iterator->setText(utext, status);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        emit(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    }
    // The iterator keeps its own clone of the UText; detach it from our buffer before it goes.
    iterator->setText(icu::UnicodeString());
    utext_close(utext);
}

// The first byte of the last scalar of `text[0, end)`, when that scalar is well-formed.
std::optional<std::pair<std::size_t, char32_t>> lastScalar(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    const Decoded decoded = decodeAt(text, start);
    if (!decoded.valid || start + decoded.length != end) {
        return std::nullopt;
    }
    return std::pair{start, decoded.scalar};
}

std::string stripMarks(const icu::UnicodeString& decomposed) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        const int8_t type = u_charType(c);
        if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK) {
            kept.append(c);
        }
        i += U16_LENGTH(c);
    }
    return fromIcu(normalized(nfcInstance(), kept));
}

std::shared_ptr<const icu::Collator> secondaryCollator(const std::string& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const icu::Collator>> cache;
    std::lock_guard lock(mutex);
    if (auto found = cache.find(locale); found != cache.end()) {
        return found->second;
    }
    // ICU's en_US_POSIX collation orders by code point, so upper and lower case differ at the
    // primary level; the C locale's case-insensitive order is the root collation's.
    const bool posix = locale.empty() || locale == "en_US_POSIX" || locale == "C" || locale == "POSIX";
    const icu::Locale icuLocale = posix ? icu::Locale::getRoot() : icu::Locale(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !collator) {
        return nullptr;
    }
    collator->setStrength(icu::Collator::SECONDARY);
    std::shared_ptr<const icu::Collator> shared(std::move(collator));
    cache.emplace(locale, shared);
    return shared;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded decoded = decodeAt(text, i);
        if (!decoded.valid) {
            return false;
        }
        i += decoded.length;
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded decoded = decodeAt(text, i);
        if (decoded.valid) {
            out.append(text.substr(i, decoded.length));
        } else {
            appendUtf8(out, kReplacement);
        }
        i += decoded.length;
    }
    return out;
}

std::vector<std::string> graphemes(std::string_view text) {
    const std::string repaired = isValidUtf8(text) ? std::string() : repairUtf8(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    std::vector<std::string> result;
    result.reserve(valid.size());
    forEachGrapheme(valid, [&](std::size_t begin, std::size_t end) {
        result.emplace_back(valid.substr(begin, end - begin));
    });
    return result;
}

std::size_t graphemeCount(std::string_view text) {
    const std::string repaired = isValidUtf8(text) ? std::string() : repairUtf8(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    std::size_t count = 0;
    forEachGrapheme(valid, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

GraphemePrefix leadingGraphemes(std::string_view text, std::size_t count) {
    // Fewer bytes than clusters wanted: nothing to cut.
    if (text.size() <= count) {
        return {isValidUtf8(text) ? std::string(text) : repairUtf8(text), false};
    }
    // ASCII up to the cut: only CR LF joins into one cluster.
    std::size_t end = 0;
    std::size_t taken = 0;
    while (taken < count && end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
        end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2u : 1u;
        ++taken;
    }
    // A byte that is not ASCII either stopped the count or may join the last cluster (a
    // combining mark after a letter).
    if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
        // ICU reads the UTF-8 in place and only as far as it is asked to (an ill-formed sequence
        // is one U+FFFD to it, as to repairUtf8).
        end = 0;
        taken = 0;
        icu::BreakIterator* iterator = graphemeIterator();
        UErrorCode status = U_ZERO_ERROR;
        UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (iterator != nullptr && U_SUCCESS(status)) {
            iterator->setText(utext, status);
            iterator->first();
            for (; taken < count; ++taken) {
                const int32_t next = iterator->next();
                if (next == icu::BreakIterator::DONE) {
                    break;
                }
                end = static_cast<std::size_t>(next);
            }
            iterator->setText(icu::UnicodeString());
        } else {
            // Without ICU data, one cluster per scalar rather than failing.
            for (; taken < count && end < text.size(); ++taken) {
                end += decodeAt(text, end).length;
            }
        }
        utext_close(utext);
    }
    const std::string_view kept = text.substr(0, end);
    return {isValidUtf8(kept) ? std::string(kept) : repairUtf8(kept), end < text.size()};
}

std::u32string codePoints(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded decoded = decodeAt(text, i);
        result.push_back(decoded.scalar);
        i += decoded.length;
    }
    return result;
}

std::string fromCodePoints(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (const char32_t c : scalars) {
        appendUtf8(out, c);
    }
    return out;
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return std::string(trimmedWhitespaceAndNewlines(text));
}

std::string_view trimmedWhitespaceAndNewlines(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        if (static_cast<unsigned char>(text[begin]) < 0x80) {
            if (!isAsciiWhitespace(text[begin])) {
                break;
            }
            ++begin;
            continue;
        }
        const Decoded decoded = decodeAt(text, begin);
        if (!decoded.valid || !isWhitespace(decoded.scalar)) {
            break;
        }
        begin += decoded.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        if (static_cast<unsigned char>(text[end - 1]) < 0x80) {
            if (!isAsciiWhitespace(text[end - 1])) {
                break;
            }
            --end;
            continue;
        }
        const auto last = lastScalar(text, end);
        if (!last || last->first < begin || !isWhitespace(last->second)) {
            break;
        }
        end = last->first;
    }
    return text.substr(begin, end - begin);
}

std::optional<std::string> trimmedNonBlank(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::string trimmed = trimWhitespaceAndNewlines(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

bool isWhitespace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}
bool isLetter(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}
bool isDigit(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}
bool isAlphanumeric(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}
bool isUppercase(char32_t c) {
    return u_isUUppercase(static_cast<UChar32>(c));
}
bool isDefaultIgnorable(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

std::string removingDefaultIgnorables(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The first default-ignorable code point is U+00AD: ASCII never is one.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            kept.push_back(text[i++]);
            continue;
        }
        const Decoded decoded = decodeAt(text, i);
        if (!decoded.valid || !isDefaultIgnorable(decoded.scalar)) {
            kept.append(text.substr(i, decoded.length));
        }
        i += decoded.length;
    }
    return kept;
}

bool isPunctuation(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0;
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            c = asciiLower(c);
        }
        return out;
    }
    // The root locale: "I" always becomes "i", whatever the user's language.
    return fromIcu(toIcu(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            c = asciiUpper(c);
        }
        return out;
    }
    return fromIcu(toIcu(text).toUpper(icu::Locale::getRoot()));
}

std::string fold(std::string_view text, bool caseInsensitive, bool diacriticInsensitive) {
    if (isAscii(text)) {
        std::string out(text);
        if (caseInsensitive) {
            for (char& c : out) {
                c = asciiLower(c);
            }
        }
        return out;
    }
    icu::UnicodeString value = toIcu(text);
    if (caseInsensitive) {
        value.foldCase(U_FOLD_CASE_DEFAULT);
    }
    if (diacriticInsensitive) {
        return stripMarks(normalized(nfdInstance(), value));
    }
    return fromIcu(normalized(nfcInstance(), value));
}

std::string nfc(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return fromIcu(normalized(nfcInstance(), toIcu(text)));
}

std::string nfd(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return fromIcu(normalized(nfdInstance(), toIcu(text)));
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    return nfd(a) == nfd(b);
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, std::string_view locale) {
    const std::string name = locale.empty() ? platform::currentLocaleIdentifier() : std::string(locale);
    const auto collator = secondaryCollator(name);
    if (collator) {
        // Sorting calls this for every pair: copy only texts that need repair.
        const std::string repairedA = isValidUtf8(a) ? std::string() : repairUtf8(a);
        const std::string repairedB = isValidUtf8(b) ? std::string() : repairUtf8(b);
        const std::string_view left = repairedA.empty() ? a : std::string_view(repairedA);
        const std::string_view right = repairedB.empty() ? b : std::string_view(repairedB);
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                                  icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), status);
        if (U_SUCCESS(status)) {
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
        }
    }
    // Without a collator, folded code-point order still ignores case.
    const std::string left = fold(a, true, false);
    const std::string right = fold(b, true, false);
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool containsFolded(std::string_view text, std::string_view needle) {
    return fold(text, true, true).find(fold(needle, true, true)) != std::string::npos;
}

} // namespace zelk::unicode
