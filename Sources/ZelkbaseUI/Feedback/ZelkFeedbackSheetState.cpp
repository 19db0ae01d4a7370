#include "ZelkbaseUI/Feedback/ZelkFeedbackSheetState.hpp"

#include <atomic>
#include <list>
#include <mutex>
#include <system_error>

#include <QByteArray>
#include <QFile>
#include <QMetaObject>
#include <QVariantMap>

#include "Zelkbase/Feedback/ZelkFeedbackService.hpp"
#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"

namespace zelk::ui {
namespace {

ZelkLanguage languageOf(const QString& code) {
    return ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
}

std::optional<std::string> optionalText(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
}

QString tooManyText() {
    return QString::fromStdString(
        ZelkFeedbackError::tooManyScreenshots(static_cast<int>(ZelkFeedbackService::maxScreenshots)).errorDescription());
}

QString tooLargeText() { return QString::fromStdString(ZelkFeedbackError::screenshotTooLarge(5).errorDescription()); }

std::string mimeTypeFor(const std::filesystem::path& path) {
    const std::string extension = unicode::lowercased(path.extension().string());
    if (extension == ".jpg" || extension == ".jpeg") {
        return "image/jpeg";
    }
    if (extension == ".webp") {
        return "image/webp";
    }
    if (extension == ".gif") {
        return "image/gif";
    }
    return "image/png";
}

const platform::HttpClient& sharedClient() {
    static const platform::HttpClient client;
    return client;
}

// The reports under way, kept past the form that started them: a closed or destroyed form lets
// its report finish. The pool joins the threads that ended at each new send and, at the end of
// the process, cancels and joins the rest.
class SendPool {
  public:
    ~SendPool() {
        std::lock_guard lock(mutex_);
        for (auto& send : sends_) {
            send.cancellation.cancel();
        }
        for (auto& send : sends_) {
            send.thread.join();
        }
    }
    void start(platform::CancellationToken cancellation, std::function<void()> work) {
        std::lock_guard lock(mutex_);
        std::erase_if(sends_, [](Send& send) {
            if (!*send.finished) {
                return false;
            }
            send.thread.join();
            return true;
        });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        sends_.push_back({cancellation, finished, std::thread([work = std::move(work), finished] {
                              work();
                              *finished = true;
                          })});
    }

  private:
    struct Send {
        platform::CancellationToken cancellation;
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    std::mutex mutex_;
    std::list<Send> sends_;
};

SendPool& sendPool() {
    static SendPool pool;
    return pool;
}

} // namespace

ZelkFeedbackSheetState::ZelkFeedbackSheetState(QObject* parent)
    : QObject(parent), clipboardReader_(ZelkFeedbackDesktop::readScreenshotFromClipboard) {
    alive_->form = this;
}

ZelkFeedbackSheetState::~ZelkFeedbackSheetState() {
    // The report goes on without the form; only its answer, which has nowhere to go, is dropped.
    // After this the worker posts nothing, and the QObject teardown discards a call it posted.
    {
        std::lock_guard lock(alive_->mutex);
        alive_->form = nullptr;
    }
    // A clipboard read ends within the reader's own limit.
    if (pasteWorker_.joinable()) {
        pasteWorker_.join();
    }
}

QString ZelkFeedbackSheetState::kind() const { return QString::fromUtf8(kind_.rawValue().data(), static_cast<qsizetype>(kind_.rawValue().size())); }

void ZelkFeedbackSheetState::setKind(const QString& raw) {
    if (const auto kind = ZelkFeedbackKind::fromRawValue(raw.toStdString()); kind && *kind != kind_) {
        kind_ = *kind;
        emit changed();
    }
}

QVariantList ZelkFeedbackSheetState::screenshotList() const {
    QVariantList list;
    for (const auto& shot : screenshots_) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), QString::fromStdString(shot.id));
        map.insert(QStringLiteral("filename"), QString::fromStdString(shot.filename));
        map.insert(QStringLiteral("mimeType"), QString::fromStdString(shot.mimeType));
        map.insert(QStringLiteral("formattedSize"), QString::fromStdString(shot.formattedSize()));
        const QByteArray bytes(shot.data.data(), static_cast<qsizetype>(shot.data.size()));
        map.insert(QStringLiteral("source"), QStringLiteral("data:%1;base64,%2")
                                                 .arg(QString::fromStdString(shot.mimeType),
                                                      QString::fromLatin1(bytes.toBase64())));
        list.push_back(map);
    }
    return list;
}

QString ZelkFeedbackSheetState::receiptReferenceCode() const {
    return receipt_ ? QString::fromStdString(receipt_->referenceCode) : QString();
}

int ZelkFeedbackSheetState::receiptAttachmentsCount() const {
    return receipt_ ? static_cast<int>(receipt_->attachmentsCount) : 0;
}

QString ZelkFeedbackSheetState::receiptMessage() const {
    return receipt_ ? QString::fromStdString(receipt_->message) : QString();
}

QString ZelkFeedbackSheetState::appIdentity() const {
    const auto identity = ZelkAppIdentity::resolve(appName_.toStdString());
    return identity ? QString::fromStdString(std::string(identity->rawValue())) : QString();
}

bool ZelkFeedbackSheetState::isRightToLeft() const { return languageOf(language_).isRTL(); }

QString ZelkFeedbackSheetState::text(const QString& en, const QString& tr, const QString& language) const {
    return QString::fromStdString(zelkText(en.toStdString(), tr.toStdString(), languageOf(language)));
}

QString ZelkFeedbackSheetState::kindTitle(const QString& raw, const QString& language) const {
    const auto kind = ZelkFeedbackKind::fromRawValue(raw.toStdString()).value_or(ZelkFeedbackKind::feature);
    return QString::fromStdString(kind.title(languageOf(language)));
}

QString ZelkFeedbackSheetState::kindSymbol(const QString& raw) const {
    const auto kind = ZelkFeedbackKind::fromRawValue(raw.toStdString()).value_or(ZelkFeedbackKind::feature);
    return QString::fromStdString(std::string(kind.symbolName()));
}

void ZelkFeedbackSheetState::pasteFromClipboard() {
    if (isPasting_) {
        return;
    }
    errorMessage_.reset();
    if (screenshots_.size() >= ZelkFeedbackService::maxScreenshots) {
        errorMessage_ = tooManyText();
        emit changed();
        return;
    }
    if (pasteWorker_.joinable()) {
        pasteWorker_.join(); // the previous read, long finished
    }
    isPasting_ = true;
    emit changed();
    // The clipboard's owner may take its time (or never answer): the interface does not wait.
    pasteWorker_ = std::thread([this, reader = clipboardReader_] {
        auto shot = reader ? reader() : std::nullopt;
        QMetaObject::invokeMethod(
            this, [this, shot = std::move(shot)]() mutable { finishPaste(std::move(shot)); },
            Qt::QueuedConnection);
    });
}

void ZelkFeedbackSheetState::finishPaste(std::optional<ZelkFeedbackScreenshot> shot) {
    isPasting_ = false;
    if (shot && screenshots_.size() >= ZelkFeedbackService::maxScreenshots) {
        errorMessage_ = tooManyText();
        emit changed();
        return;
    }
    const auto language = languageOf(language_);
    if (!shot) {
        statusHint_ = QString::fromStdString(
            zelkText("No image found on the clipboard right now. Take a screenshot first, then click Paste.",
                     "Panoda görsel bulunamadı. Önce ekran görüntüsü alıp ardından Panodan Yapıştır'a tıklayın.",
                     language));
    } else if (shot->data.size() > ZelkFeedbackService::maxScreenshotBytes) {
        errorMessage_ = tooLargeText();
    } else {
        screenshots_.push_back(std::move(*shot));
        statusHint_ = QString::fromStdString(
            zelkText("Screenshot pasted from clipboard.", "Panodaki ekran görüntüsü eklendi.", language));
    }
    emit changed();
}

void ZelkFeedbackSheetState::pickScreenshotsFromDisk() {
    errorMessage_.reset();
    emit changed();
    if (!chooser_) {
        chooser_ = makeDesktopFeedbackFileChooser();
    }
    const auto chosen = chooser_->chooseImages();
    if (!chosen) {
        return;
    }
    for (const auto& path : *chosen) {
        if (screenshots_.size() >= ZelkFeedbackService::maxScreenshots) {
            errorMessage_ = tooManyText();
            break;
        }
        // The size is known before reading, so an oversized file is refused without loading it.
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        if (error || size == 0) {
            continue;
        }
        if (size > ZelkFeedbackService::maxScreenshotBytes) {
            errorMessage_ = tooLargeText();
            continue;
        }
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = file.read(static_cast<qint64>(ZelkFeedbackService::maxScreenshotBytes) + 1);
        std::string data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (data.empty() || data.size() > ZelkFeedbackService::maxScreenshotBytes) {
            continue; // emptied or grown between the size check and the read
        }
        const auto uuid = crypto::Uuid::random();
        screenshots_.push_back({uuid ? uuid->string() : std::string(), path.filename().string(), mimeTypeFor(path),
                                std::move(data)});
    }
    emit changed();
}

void ZelkFeedbackSheetState::submitFeedback() {
    if (isSubmitting_) {
        return; // one report in flight per form
    }
    errorMessage_.reset();
    isSubmitting_ = true;
    emit changed();

    cancellation_ = platform::CancellationToken();
    const unsigned generation = ++generation_;
    ZelkFeedbackSubmitOptions options;
    options.timeout = timeout_;
    options.cancellation = cancellation_;
    // The snapshot: edits made while the report travels do not change what is sent.
    // The client first: statics end in reverse order, so the pool (which joins the sends at the
    // end of the process) goes before the client they use.
    const platform::HttpClient& client = sharedClient();
    sendPool().start(cancellation_, [&client, alive = alive_, generation, options, appName = appName_.toStdString(),
                           version = ZelkAppVersion{shortVersion_.toStdString(), buildNumber_.toStdString()},
                           kind = kind_, email = email_.toStdString(), senderName = senderName_.toStdString(),
                           subject = subject_.toStdString(), message = message_.toStdString(),
                           screenshots = screenshots_, language = languageOf(language_),
                           baseURL = optionalText(baseURL_)] {
        const auto result = ZelkFeedbackService::submit(appName, version, kind, email, senderName, subject, message,
                                                        screenshots, language, baseURL, client, options);
        std::optional<ZelkFeedbackReceipt> receipt;
        QString error;
        if (result) {
            receipt = *result;
        } else {
            error = QString::fromStdString(result.error().errorDescription());
        }
        std::lock_guard lock(alive->mutex);
        if (ZelkFeedbackSheetState* form = alive->form) {
            QMetaObject::invokeMethod(
                form, [form, generation, receipt, error] { form->finishSend(generation, receipt, error); },
                Qt::QueuedConnection);
        }
    });
}

void ZelkFeedbackSheetState::finishSend(unsigned generation, std::optional<ZelkFeedbackReceipt> receipt,
                                        QString error) {
    if (generation != generation_ || !isSubmitting_) {
        return; // the send was cancelled: its answer belongs to nobody
    }
    isSubmitting_ = false;
    if (receipt) {
        receipt_ = std::move(receipt);
    } else {
        errorMessage_ = std::move(error);
    }
    emit changed();
}

void ZelkFeedbackSheetState::removeScreenshot(const QString& id) {
    const std::string key = id.toStdString();
    std::erase_if(screenshots_, [&](const ZelkFeedbackScreenshot& shot) { return shot.id == key; });
    emit changed();
}

void ZelkFeedbackSheetState::openInBrowser() const {
    ZelkFeedbackService::openInBrowser(appName_.toStdString(), {shortVersion_.toStdString(), buildNumber_.toStdString()},
                                       kind_, languageOf(language_), optionalText(baseURL_),
                                       [](const std::string& url) { ZelkFeedbackDesktop::openUrl(QString::fromStdString(url)); });
}

void ZelkFeedbackSheetState::sendAnotherNote() {
    receipt_.reset();
    subject_.clear();
    message_.clear();
    screenshots_.clear();
    errorMessage_.reset();
    emit changed();
}

void ZelkFeedbackSheetState::close() {
    // Closing does not stop a report under way: it is sent, and its answer shows if the form is
    // opened again before it is gone.
    emit closeRequested();
}

} // namespace zelk::ui
