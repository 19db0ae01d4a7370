#pragma once

#include <memory>

#include <QString>

class QQuickItem;
class QQuickView;

namespace zelkora {

class LaunchController;
class StudioWindowModel;

// The studio window: one frameless top-level window, 1200 × 760 at first and never smaller than
// 1040 × 680, built once and shown again on every opening. Closing it only hides it; its frame
// and the controller live on.
class StudioWindow final {
  public:
    static const QString viewUrl;

    explicit StudioWindow(LaunchController& controller);
    ~StudioWindow();
    StudioWindow(const StudioWindow&) = delete;
    StudioWindow& operator=(const StudioWindow&) = delete;

    // Shows the window (restoring it when minimized), raises it and asks for the focus.
    void showAndRaise();
    void hide();
    bool isVisible() const;

    QQuickView& view() const { return *view_; }
    StudioWindowModel& model() const { return *model_; }
    // The frame's root item; none when the frame failed to load (see loadErrors()).
    QQuickItem* root() const;
    const QString& loadErrors() const { return loadErrors_; }

  private:
    std::unique_ptr<StudioWindowModel> model_;
    std::unique_ptr<QQuickView> view_;
    QString loadErrors_;
};

} // namespace zelkora
