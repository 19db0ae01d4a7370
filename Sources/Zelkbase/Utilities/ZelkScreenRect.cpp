#include "Zelkbase/Utilities/ZelkScreenRect.hpp"

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

ZelkScreenRect::ZelkScreenRect(double x, double y, double width, double height)
    : x(x), y(y), width(telemetry::atLeast(width, 0.0)), height(telemetry::atLeast(height, 0.0)) {}

ZelkScreenRect::ZelkScreenRect(const ZelkRect& rect)
    : ZelkScreenRect(rect.x, rect.y, rect.width, rect.height) {}

json::Value ZelkScreenRect::toJson() const {
    json::Value o = json::Value::object();
    o["x"] = x;
    o["y"] = y;
    o["width"] = width;
    o["height"] = height;
    return o;
}

ZelkScreenRect ZelkScreenRect::fromJson(const json::Value& value) {
    const json::Value& o = telemetry::requireDocument(value);
    ZelkScreenRect rect(json::requireDouble(o, "x"), json::requireDouble(o, "y"), 0, 0);
    rect.width = json::requireDouble(o, "width");
    rect.height = json::requireDouble(o, "height");
    return rect;
}

} // namespace zelk
