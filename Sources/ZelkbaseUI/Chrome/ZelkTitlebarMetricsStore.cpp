#include "ZelkbaseUI/Chrome/ZelkTitlebarMetricsStore.hpp"

namespace zelk::ui {

namespace {

ZelkTitlebarButtonFrame buttonFrame(const QRectF& rect) {
    return {{rect.x(), rect.y(), rect.width(), rect.height()}, rect.isEmpty()};
}

} // namespace

ZelkTitlebarMetricsStore::ZelkTitlebarMetricsStore(QObject* parent) : QObject(parent) {}

void ZelkTitlebarMetricsStore::report(QRectF close, QRectF minimize, QRectF zoom, bool isFullScreen) {
    setMetrics(zelkMeasureTitlebarMetrics({buttonFrame(close), buttonFrame(minimize), buttonFrame(zoom)},
                                          isFullScreen, fullscreenLeading_, trafficLightGap_));
}

void ZelkTitlebarMetricsStore::setMetrics(const ZelkUnifiedTitlebarMetrics& metrics) {
    if (metrics == metrics_) {
        return;
    }
    metrics_ = metrics;
    emit metricsChanged();
}

} // namespace zelk::ui
