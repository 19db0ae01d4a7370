#include "ZelkbaseUI/Chrome/ZelkTitlebarDoubleClick.hpp"

#include <QProcess>
#include <QStandardPaths>

namespace zelk::ui::ZelkTitlebarDoubleClick {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto isBlankOrQuote = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'';
    };
    while (!text.empty() && isBlankOrQuote(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankOrQuote(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

ZelkTitlebarDoubleClickAction actionForSetting(std::string_view setting) {
    const std::string_view value = trimmed(setting);
    if (value == "minimize") {
        return ZelkTitlebarDoubleClickAction::minimize;
    }
    if (value == "lower") {
        return ZelkTitlebarDoubleClickAction::lower;
    }
    // "menu" opens the window manager's menu, which a frameless window does not have.
    if (value == "none" || value == "menu") {
        return ZelkTitlebarDoubleClickAction::none;
    }
    return ZelkTitlebarDoubleClickAction::zoom;
}

std::string readDesktopSetting() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) {
        return {};
    }
    QProcess process;
    process.start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.wm.preferences"),
                            QStringLiteral("action-double-click-titlebar")});
    // The click waits on this; a hung settings daemon must not freeze the window for long.
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput().left(256).toStdString();
}

} // namespace zelk::ui::ZelkTitlebarDoubleClick
