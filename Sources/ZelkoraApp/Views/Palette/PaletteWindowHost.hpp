#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include "ZelkoraApp/ViewModels/PalettePanel.hpp"

class QQmlEngine;
class QQuickWindow;

namespace zelk::ui {
class ZelkFloatingPanelController;
}

namespace zelkora {

class LaunchController;
class TypedTextCoalescer;

// The command palette's window: a floating panel hosting the palette view. The view is built on
// the first show and kept: building it anew would cost most of a frame budget on every Alt+Space.
// It holds no state of its own beyond the field's focus, the pointer's hover and the scroll
// position, which every opening resets. The controller drives it through PalettePanel; every way
// the panel closes by itself (Escape, losing the focus) reaches the controller as
// paletteDidDismiss().
class PaletteWindowHost final : public PalettePanel {
  public:
    static constexpr double panelWidth = 680;
    static constexpr double panelHeight = 460;
    // The view's rounded outline, which the panel takes where no compositor runs.
    static constexpr double cornerRadius = 20;
    static const QString viewUrl;

    explicit PaletteWindowHost(LaunchController& controller);
    ~PaletteWindowHost() override;

    void show() override;
    void hide() override;
    bool isKeyWindow() const override;
    bool receivesKeyboard() const override;
    bool hasTextSelection() const override;
    void typeKeys(const std::vector<zelk::platform::HeldKey>& keys) override;
    void flushTypedText() override;

    zelk::ui::ZelkFloatingPanelController& panel() { return *panel_; }
    // The palette view, or none before the first showing.
    QQuickItem* view() const;
    // The errors of the last failed view load (empty when it loaded).
    const QString& loadErrors() const { return loadErrors_; }

    // Makes the palette's C++ items (Zelkora.Palette) known to the engines.
    static void prepareEngine(QQmlEngine& engine);
    // Builds one palette view over the controller; null (with `errors` filled) when it fails.
    static QQuickItem* buildView(QQmlEngine& engine, LaunchController& controller, QString* errors);

  private:
    // Draws the frame a key press changed as soon as the press has been handled.
    void followKeysOf(QQuickWindow* window);

    LaunchController& controller_;
    std::unique_ptr<zelk::ui::ZelkFloatingPanelController> panel_;
    QString loadErrors_;
    QPointer<QQuickItem> view_;
    std::unique_ptr<QObject> keyFramePacer_;
    std::unique_ptr<TypedTextCoalescer> typedText_;
};

} // namespace zelkora
