#include "ZelkbaseUI/Design/ZelkFlowLayout.hpp"

#include <limits>
#include <vector>

#include "ZelkbaseUI/Design/ZelkFlowLayoutRules.hpp"

namespace zelk::ui {

ZelkFlowLayout::ZelkFlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void ZelkFlowLayout::setSpacing(double spacing) {
    if (spacing != spacing_) {
        spacing_ = spacing;
        emit spacingChanged();
        polish();
    }
}

void ZelkFlowLayout::setLineSpacing(double lineSpacing) {
    if (lineSpacing != lineSpacing_) {
        lineSpacing_ = lineSpacing;
        emit lineSpacingChanged();
        polish();
    }
}

QList<QQuickItem*> ZelkFlowLayout::laidOutChildren() const {
    QList<QQuickItem*> children;
    for (QQuickItem* child : childItems()) {
        // A Repeater is an item of its own that only creates its siblings; it takes no place.
        if (child->isVisible() && !child->inherits("QQuickRepeater")) {
            children.append(child);
        }
    }
    return children;
}

void ZelkFlowLayout::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void ZelkFlowLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void ZelkFlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        polish();
    }
}

void ZelkFlowLayout::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

void ZelkFlowLayout::updatePolish() { relayout(); }

void ZelkFlowLayout::relayout() {
    if (laying_) {
        return;
    }
    laying_ = true;
    const QList<QQuickItem*> children = laidOutChildren();
    std::vector<ZelkFlowSize> sizes;
    sizes.reserve(static_cast<std::size_t>(children.size()));
    for (QQuickItem* child : children) {
        sizes.push_back({child->implicitWidth(), child->implicitHeight()});
    }
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const ZelkFlowSize ideal = ZelkFlowLayoutRules::measure(sizes, unbounded, spacing_, lineSpacing_);
    setImplicitWidth(ideal.width);
    const bool hasWidth = widthValid() || width() > 0;
    const double available = hasWidth ? width() : unbounded;
    setImplicitHeight(ZelkFlowLayoutRules::measure(sizes, available, spacing_, lineSpacing_).height);
    const double boundsWidth = hasWidth ? width() : ideal.width;
    const auto origins = ZelkFlowLayoutRules::place(sizes, {0, 0, boundsWidth, height()}, spacing_, lineSpacing_);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        QQuickItem* child = children[i];
        child->setPosition(QPointF(origins[index].x, origins[index].y));
        child->setSize(QSizeF(sizes[index].width, sizes[index].height));
    }
    laying_ = false;
}

} // namespace zelk::ui
