#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkVitoLiveStatus.hpp"

namespace zelk::ui {

// What the offload progress banner (ZelkOffloadProgressBanner in QML) shows for one progress
// record. The banner never changes the record: after Cancel it keeps the running state until the
// host passes the next one.
class ZelkOffloadProgressBannerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY contentChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap content READ content NOTIFY contentChanged)
  public:
    explicit ZelkOffloadProgressBannerModel(QObject* parent = nullptr);

    void setProgress(const ZelkVitoOffloadLiveProgress& progress);
    // An absent action hides its button.
    void setOnCancel(std::function<void()> onCancel);
    void setOnDismiss(std::function<void()> onDismiss);

    QString language() const;
    void setLanguage(const QString& code);
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    QVariantMap content() const { return content_; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void dismiss();
    // The progress bar's fill: at least 6 wide once the offload has begun.
    Q_INVOKABLE double fillWidth(double fraction, double available) const;

  Q_SIGNALS:
    void contentChanged();

  private:
    void rebuild();

    ZelkVitoOffloadLiveProgress progress_;
    ZelkLanguage language_ = ZelkLanguage::en;
    bool compact_ = false;
    std::function<void()> onCancel_;
    std::function<void()> onDismiss_;
    QVariantMap content_;
};

} // namespace zelk::ui
