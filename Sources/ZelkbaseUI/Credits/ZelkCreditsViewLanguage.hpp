#pragma once

#include <QString>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk::ui {

// The language a credits block is told by its view, as a QML language code: English until the
// view says otherwise, and English again for a code it does not know.
class ZelkCreditsViewLanguage {
  public:
    ZelkLanguage value() const { return language_; }
    QString code() const;
    // True when the language changed, so that the state notifies only then.
    bool setCode(const QString& code);

  private:
    ZelkLanguage language_ = ZelkLanguage::en;
};

} // namespace zelk::ui
