#pragma once

#include "core/async/clock.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QAbstractButton;

#include <chrono>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class SpinnerView;

// How a picture fills its box.
enum class ImageFit { contain, cover, fill };

// A picture kept in the clinic's object storage, shown through a short-lived signed address: a small
// spinner while the address is signed, the picture, or a broken-image sign that tries again on a tap.
// It never reads local files: a stored address is loaded only over https, or over http to this machine
// (the stand-in); any other address shows the broken-image sign without any request.
class R2Image : public QWidget {
public:
    static constexpr std::chrono::milliseconds kSigningWait{15000};
    static constexpr std::chrono::milliseconds kFetchLimit{30000};

    struct Services {
        // A signed download address of a stored one; none when signing failed.
        std::function<QCoro::Task<std::optional<QString>>(QString storedUrl)> sign;
        // The picture's bytes; `fresh` asks for them past any cache. None when the fetch failed.
        std::function<QCoro::Task<std::optional<QByteArray>>(QUrl url, bool fresh)> fetch;
        Clock *clock = &Clock::system();
    };
    // The registry's R2StorageDatasource, a GET of its own per picture, the system clock.
    static Services registryServices();
    // A GET within kFetchLimit on a fresh connection (so nothing is served from an earlier answer), with
    // "Cache-Control: no-cache" when fresh; none for a refused address, a failure or a non-200 answer.
    static QCoro::Task<std::optional<QByteArray>> fetchOverNetwork(QUrl url, bool fresh, Clock &clock);

    enum class Look { resolving, loading, shown, failed };

    R2Image(std::optional<QString> storedUrl, std::optional<QSize> size = std::nullopt, ImageFit fit = ImageFit::contain,
            QWidget *parent = nullptr, Services services = registryServices());

    // A different stored address starts a new resolution (the attempt counter is kept).
    void setStoredUrl(const std::optional<QString> &storedUrl);
    std::optional<QString> storedUrl() const { return storedUrl_; }

    Look look() const { return look_; }
    int attempt() const { return attempt_; }
    // The identity of the picture being shown: the address loaded, "#" and the attempt.
    QString fetchKey() const { return fetchKey_; }
    const QImage &image() const { return image_; }
    // The failure placeholder (shown only when failed): a tap retries.
    QAbstractButton *retryButton() const { return retry_; }
    // Raises the attempt counter and resolves again.
    void retry();

    QSize sizeHint() const override;

    // Forgets the decoded pictures kept for the process (tests).
    static void clearCache();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void startResolving();
    QCoro::Task<> resolveAndLoad(int generation);
    QCoro::Task<std::optional<QString>> resolve();
    void setLook(Look look);
    void labelForRetry();

    std::optional<QString> storedUrl_;
    std::optional<QSize> size_;
    ImageFit fit_;
    Services services_;
    int attempt_ = 0;
    int generation_ = 0;
    Look look_ = Look::resolving;
    QString fetchKey_;
    QImage image_;
    SpinnerView *spinner_ = nullptr;
    QAbstractButton *retry_ = nullptr;
};

// Decodes picture bytes within the decode ceiling; a null image when they are no picture.
QImage decodeBoundedImage(const QByteArray &bytes);

} // namespace orvik
