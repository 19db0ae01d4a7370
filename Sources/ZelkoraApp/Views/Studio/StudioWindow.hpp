#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QRect>
#include <QString>

class QQuickItem;
class QScreen;
class QQuickView;

namespace zelkora {

class LaunchController;
class StudioWindowModel;

// The studio window: one frameless top-level window, 1200 × 760 at first and never smaller than
// 1040 × 680. Closing it hides it and, a moment later, lets its view go (the QML engine, the
// pages, their images and the scene graph's textures): the app stays resident for the palette,
// and a studio that nobody looks at should not hold what the next opening can build again. The
// model, which holds what must outlive the view, stays, and so do the window's size and place.
class StudioWindow final : public QObject {
    Q_OBJECT

  public:
    static const QString viewUrl;

    explicit StudioWindow(LaunchController& controller);
    ~StudioWindow() override;
    StudioWindow(const StudioWindow&) = delete;
    StudioWindow& operator=(const StudioWindow&) = delete;

    // Shows the window (building its view again when a closing let it go, restoring it when
    // minimized), raises it and asks for the focus.
    void showAndRaise();
    // Shows the window inside its screen without taking the keyboard (at start-up, where a
    // palette called up in that moment keeps it).
    void showWithoutActivating();
    void hide();
    bool isVisible() const;

    // The current view; built again here when a closing let it go.
    QQuickView& view();
    // Whether the view is built (false between a closing and the next opening).
    bool hasView() const { return view_ != nullptr; }
    StudioWindowModel& model() const { return *model_; }
    // The frame's root item; none when the frame failed to load (see loadErrors()) or the view
    // is let go.
    QQuickItem* root() const;
    const QString& loadErrors() const { return loadErrors_; }

  Q_SIGNALS:
    // After a hidden window's view went and its memory was handed back.
    void viewReleased();

  private:
    void buildView();
    void releaseView();
    void releaseWhenStillHidden();
    void keepInsideScreen();
    void followScreen(QScreen* screen);

    LaunchController& controller_;
    std::unique_ptr<StudioWindowModel> model_;
    std::unique_ptr<QQuickView> view_;
    // Where the window was when its view went, so the next one opens there.
    std::optional<QRect> lastGeometry_;
    QString loadErrors_;
    QMetaObject::Connection screenConnection_;
};

} // namespace zelkora
