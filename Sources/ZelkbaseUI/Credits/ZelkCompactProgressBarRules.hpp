#pragma once

namespace zelk::ui {

// The filled fraction of a compact bar: NaN and values below 0 give 0, values above 1 give 1.
double compactProgressRatio(double ratio);

// The fill's width on a bar `width` points wide: the ratio's share, but at least 4 points for any
// positive ratio so that a small fraction stays visible, and never wider than the bar.
double compactProgressFillWidth(double ratio, double width);

} // namespace zelk::ui
