#pragma once

#include <string>

namespace zelk {

// How an app bundle is signed, which decides whether privacy grants survive its updates.
// `unsigned_` carries a trailing underscore because the plain word is reserved in C++.
struct ZelkCodeSignatureStatus {
    enum Case { stableCertificate, adHocCDHash, unsigned_, unknown };

    static ZelkCodeSignatureStatus makeStableCertificate(std::string requirement);
    static ZelkCodeSignatureStatus makeAdHocCDHash(std::string requirement);
    static ZelkCodeSignatureStatus makeUnsigned();
    static ZelkCodeSignatureStatus makeUnknown();

    Case kind = unknown;
    std::string requirement; // the designated requirement text; empty for the last two cases

    // Only a certificate-based requirement keeps grants across updates.
    bool isStableForTCC() const { return kind == stableCertificate; }
    std::string requirementSummary() const;

    friend bool operator==(const ZelkCodeSignatureStatus&, const ZelkCodeSignatureStatus&) = default;
};

} // namespace zelk
