#include "ZelkbaseUI/Chrome/ZelkCustomDragTrackingItem.hpp"

namespace zelk::ui {

ZelkCustomDragTrackingItem::ZelkCustomDragTrackingItem(QQuickItem* parent) : QQuickItem(parent) {}

} // namespace zelk::ui
