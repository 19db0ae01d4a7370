#include "Zelkbase/Vision/ZelkVisionError.hpp"

#include <utility>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {

ZelkVisionError::ZelkVisionError(std::string domain, Code code, std::string detail)
    : domain_(std::move(domain)), code_(code), detail_(std::move(detail)),
      english_(description(ZelkLanguage::en)) {}

std::string ZelkVisionError::description(ZelkLanguage language) const {
    std::string text;
    switch (code_) {
    case featurePrintUnavailable:
        text = zelkText("Could not compute image feature print.", "Görüntünün öznitelik izi hesaplanamadı.",
                        language);
        break;
    case imageUnreadable:
        text = zelkText("Could not read the image.", "Görüntü okunamadı.", language);
        break;
    case recognitionFailed:
        text = zelkText("Text recognition failed.", "Metin tanıma başarısız oldu.", language);
        break;
    case registrationFailed:
        text = zelkText("Could not compare the images.", "Görüntüler karşılaştırılamadı.", language);
        break;
    }
    return detail_.empty() ? text : text + " " + detail_;
}

} // namespace zelk
