#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace zelk::ui {

// The tools disclosure header's derived values.
class ZelkDisclosureHeaderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setExpanded NOTIFY changed)
    // Absent (undefined or null) or a text.
    Q_PROPERTY(QVariant badge READ badge WRITE setBadge NOTIFY changed)
    Q_PROPERTY(bool showsBadge READ showsBadge NOTIFY changed)
    Q_PROPERTY(QString chevronSymbol READ chevronSymbol NOTIFY changed)

public:
    using QObject::QObject;

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QVariant badge() const { return badge_; }
    void setBadge(const QVariant& badge);
    bool showsBadge() const;
    QString chevronSymbol() const;

signals:
    void changed();

private:
    bool expanded_ = false;
    QVariant badge_;
};

} // namespace zelk::ui
