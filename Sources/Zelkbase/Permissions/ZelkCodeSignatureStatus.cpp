#include "Zelkbase/Permissions/ZelkCodeSignatureStatus.hpp"

#include <utility>

namespace zelk {

ZelkCodeSignatureStatus ZelkCodeSignatureStatus::makeStableCertificate(std::string requirement) {
    return {stableCertificate, std::move(requirement)};
}

ZelkCodeSignatureStatus ZelkCodeSignatureStatus::makeAdHocCDHash(std::string requirement) {
    return {adHocCDHash, std::move(requirement)};
}

ZelkCodeSignatureStatus ZelkCodeSignatureStatus::makeUnsigned() {
    return {unsigned_, {}};
}

ZelkCodeSignatureStatus ZelkCodeSignatureStatus::makeUnknown() {
    return {unknown, {}};
}

std::string ZelkCodeSignatureStatus::requirementSummary() const {
    switch (kind) {
    case stableCertificate:
    case adHocCDHash:
        return requirement;
    case unsigned_:
        return "unsigned";
    case unknown:
        break;
    }
    return "unknown";
}

} // namespace zelk
