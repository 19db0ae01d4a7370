#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "Zelkbase/Feedback/ZelkFeedbackModel.hpp"
#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackFileChooser.hpp"

namespace zelk::ui {

// The editable state and the actions of the in-app feedback form. Main thread only; the report
// travels on a worker thread of the process's send pool, so closing or destroying the form
// mid-send lets the report finish without waiting for it, and a late answer never writes into a
// gone form.
class ZelkFeedbackSheetState : public QObject {
    Q_OBJECT
    // Inputs of the form.
    Q_PROPERTY(QString appName MEMBER appName_ NOTIFY inputsChanged)
    Q_PROPERTY(QString shortVersion MEMBER shortVersion_ NOTIFY inputsChanged)
    Q_PROPERTY(QString buildNumber MEMBER buildNumber_ NOTIFY inputsChanged)
    Q_PROPERTY(QString language MEMBER language_ NOTIFY inputsChanged)
    Q_PROPERTY(QString baseURL MEMBER baseURL_ NOTIFY inputsChanged)
    // State.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString email MEMBER email_ NOTIFY changed)
    Q_PROPERTY(QString senderName MEMBER senderName_ NOTIFY changed)
    Q_PROPERTY(QString subject MEMBER subject_ NOTIFY changed)
    Q_PROPERTY(QString message MEMBER message_ NOTIFY changed)
    // One map per attachment: id, filename, mimeType, formattedSize, source (a data: URL).
    Q_PROPERTY(QVariantList screenshots READ screenshotList NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString statusHint READ statusHint NOTIFY changed)
    Q_PROPERTY(bool hasStatusHint READ hasStatusHint NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QString receiptReferenceCode READ receiptReferenceCode NOTIFY changed)
    Q_PROPERTY(int receiptAttachmentsCount READ receiptAttachmentsCount NOTIFY changed)
    Q_PROPERTY(QString receiptMessage READ receiptMessage NOTIFY changed)
    // The identity the app name resolves to, for the header mark; empty when none.
    Q_PROPERTY(QString appIdentity READ appIdentity NOTIFY inputsChanged)
    Q_PROPERTY(bool isRightToLeft READ isRightToLeft NOTIFY inputsChanged)

  public:
    explicit ZelkFeedbackSheetState(QObject* parent = nullptr);
    ~ZelkFeedbackSheetState() override;

    QString kind() const;
    void setKind(const QString& raw);
    const std::vector<ZelkFeedbackScreenshot>& screenshots() const { return screenshots_; }
    QVariantList screenshotList() const;
    bool isSubmitting() const { return isSubmitting_; }
    // A paste is reading the clipboard (on a thread of its own); further pastes wait for it.
    bool isPasting() const { return isPasting_; }
    QString errorMessage() const { return errorMessage_.value_or(QString()); }
    bool hasError() const { return errorMessage_.has_value(); }
    QString statusHint() const { return statusHint_.value_or(QString()); }
    bool hasStatusHint() const { return statusHint_.has_value(); }
    bool hasReceipt() const { return receipt_.has_value(); }
    const std::optional<ZelkFeedbackReceipt>& receipt() const { return receipt_; }
    QString receiptReferenceCode() const;
    int receiptAttachmentsCount() const;
    QString receiptMessage() const;

    QString appIdentity() const;
    bool isRightToLeft() const;
    // A text in the given language (the form's); passed in so that bindings follow it.
    Q_INVOKABLE QString text(const QString& en, const QString& tr, const QString& language) const;
    Q_INVOKABLE QString kindTitle(const QString& raw, const QString& language) const;
    Q_INVOKABLE QString kindSymbol(const QString& raw) const;

    Q_INVOKABLE void pasteFromClipboard();
    Q_INVOKABLE void pickScreenshotsFromDisk();
    Q_INVOKABLE void submitFeedback();
    Q_INVOKABLE void removeScreenshot(const QString& id);
    Q_INVOKABLE void openInBrowser() const;
    Q_INVOKABLE void sendAnotherNote();
    // Cancels a running send (its answer is dropped) and asks the host to close the form.
    Q_INVOKABLE void close();

    // Seams for hosts and tests.
    void setFileChooser(std::shared_ptr<ZelkFeedbackFileChooser> chooser) { chooser_ = std::move(chooser); }
    void setClipboardReader(std::function<std::optional<ZelkFeedbackScreenshot>()> reader) {
        clipboardReader_ = std::move(reader);
    }
    void setSubmitTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

  signals:
    void inputsChanged();
    void changed();
    void closeRequested();

  private:
    void finishSend(unsigned generation, std::optional<ZelkFeedbackReceipt> receipt, QString error);
    void finishPaste(std::optional<ZelkFeedbackScreenshot> shot);

    QString appName_, shortVersion_, buildNumber_, language_ = QStringLiteral("en"), baseURL_;
    ZelkFeedbackKind kind_ = ZelkFeedbackKind::feature;
    QString email_, senderName_, subject_, message_;
    std::vector<ZelkFeedbackScreenshot> screenshots_;
    bool isSubmitting_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QString> statusHint_;
    std::optional<ZelkFeedbackReceipt> receipt_;

    std::shared_ptr<ZelkFeedbackFileChooser> chooser_;
    std::function<std::optional<ZelkFeedbackScreenshot>()> clipboardReader_;
    std::chrono::milliseconds timeout_{25'000};
    platform::CancellationToken cancellation_;
    unsigned generation_ = 0;
    bool isPasting_ = false;
    std::thread pasteWorker_;
    // What a worker may still reach of this form: nothing once it is destroyed.
    struct Alive {
        std::mutex mutex;
        ZelkFeedbackSheetState* form = nullptr;
    };
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

} // namespace zelk::ui
