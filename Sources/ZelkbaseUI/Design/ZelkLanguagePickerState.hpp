#pragma once

#include <QObject>

namespace zelk::ui {

// Remembers whether the stored language preference is "system". Each language control owns one.
class ZelkLanguagePickerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFollowingSystem READ isFollowingSystem WRITE setFollowingSystem NOTIFY
                   isFollowingSystemChanged)

public:
    // Reads the stored preference once.
    explicit ZelkLanguagePickerState(QObject* parent = nullptr);

    bool isFollowingSystem() const { return following_; }
    // Notifies only when the value changes.
    void setFollowingSystem(bool following);
    // Re-reads the stored preference ("system" in any letter case, blank or absent count as
    // following the system).
    Q_INVOKABLE void syncFromDefaults();

signals:
    void isFollowingSystemChanged();

private:
    bool following_ = true;
};

} // namespace zelk::ui
