#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QKeyEvent;

namespace zelkora {

// An application-wide key-press filter that asks its handler about every key press; a press the
// handler takes goes no further. Installed while the palette is shown; removed when destroyed.
class PaletteKeyMonitor final : public QObject {
    Q_OBJECT
  public:
    // The characters the key types without modifiers and whether the command modifier (Ctrl on
    // this desktop) is held alone; true when the event was handled.
    using Handler = std::function<bool(const std::optional<std::string>&, bool)>;

    explicit PaletteKeyMonitor(Handler handler);
    ~PaletteKeyMonitor() override;

    // No further key reaches the handler.
    void stopFiltering();

    // What a key press means to the handler.
    static std::optional<std::string> charactersIgnoringModifiers(const QKeyEvent& event);
    static bool hasOnlyCommand(const QKeyEvent& event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Handler handler_;
    bool filtering_ = true;
};

} // namespace zelkora
