#pragma once

#include <QObject>
#include <QRectF>

#include "ZelkbaseUI/Chrome/ZelkUnifiedTitlebarMetrics.hpp"

namespace zelk::ui {

// The title-bar metrics of one window for its views: the title bar reports where it laid out its
// buttons, headers and sidebars read the clearances. A value is published only when it changed.
class ZelkTitlebarMetricsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(double leadingClearance READ leadingClearance NOTIFY metricsChanged)
    Q_PROPERTY(double trafficLightCenterY READ trafficLightCenterY NOTIFY metricsChanged)
    Q_PROPERTY(double trafficLightBottomY READ trafficLightBottomY NOTIFY metricsChanged)
    Q_PROPERTY(double sidebarTopClearance READ sidebarTopClearance NOTIFY metricsChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY metricsChanged)
    Q_PROPERTY(double fullscreenLeading MEMBER fullscreenLeading_ NOTIFY configurationChanged)
    Q_PROPERTY(double trafficLightGap MEMBER trafficLightGap_ NOTIFY configurationChanged)
  public:
    explicit ZelkTitlebarMetricsStore(QObject* parent = nullptr);

    const ZelkUnifiedTitlebarMetrics& metrics() const { return metrics_; }
    double leadingClearance() const { return metrics_.leadingClearance; }
    double trafficLightCenterY() const { return metrics_.trafficLightCenterY; }
    double trafficLightBottomY() const { return metrics_.trafficLightBottomY; }
    double sidebarTopClearance() const { return metrics_.sidebarTopClearance; }
    bool isFullScreen() const { return metrics_.isFullScreen; }

    // The buttons' frames in window coordinates; an empty rectangle is a hidden button.
    Q_INVOKABLE void report(QRectF close, QRectF minimize, QRectF zoom, bool isFullScreen);
    void setMetrics(const ZelkUnifiedTitlebarMetrics& metrics);

  signals:
    void metricsChanged();
    void configurationChanged();

  private:
    ZelkUnifiedTitlebarMetrics metrics_;
    double fullscreenLeading_ = ZelkUnifiedTitlebarMetrics::fullscreenLeadingMargin;
    double trafficLightGap_ = ZelkUnifiedTitlebarMetrics::trafficLightGap;
};

} // namespace zelk::ui
