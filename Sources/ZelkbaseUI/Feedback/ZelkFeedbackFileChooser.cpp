#include "ZelkbaseUI/Feedback/ZelkFeedbackFileChooser.hpp"

#include <QFileDialog>
#include <QStringList>

namespace zelk::ui {
namespace {

class DesktopChooser final : public ZelkFeedbackFileChooser {
  public:
    std::optional<std::vector<std::filesystem::path>> chooseImages() override {
        const QStringList files = QFileDialog::getOpenFileNames(
            nullptr, QString(), QString(),
            QStringLiteral("Images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.webp *.WEBP *.gif *.GIF)"));
        if (files.isEmpty()) {
            return std::nullopt;
        }
        std::vector<std::filesystem::path> paths;
        for (const QString& file : files) {
            paths.emplace_back(file.toStdString());
        }
        return paths;
    }
};

} // namespace

std::shared_ptr<ZelkFeedbackFileChooser> makeDesktopFeedbackFileChooser() {
    return std::make_shared<DesktopChooser>();
}

} // namespace zelk::ui
