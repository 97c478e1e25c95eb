#include "presentation/shared/images/r2_image.h"

#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/imaging/image_codec.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/pdf_letterhead.h"
#include "l10n/areas/shared_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractButton>
#include <QCache>
#include <QEvent>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

namespace orvik {

namespace {

constexpr int kR2SpinnerSize = 20;
constexpr int kR2BrokenIconSize = 24;
constexpr int kR2CacheKiB = 64 * 1024;

const QString kR2ImageTag = QStringLiteral("R2Image");

// Decoded pictures by fetch key, as a network image cache keeps them: the same key is not fetched twice,
// a retry's new key always is.
QCache<QString, QImage> &r2DecodedCache()
{
    static QCache<QString, QImage> cache(kR2CacheKiB);
    return cache;
}

QCoro::Task<QImage> decodeOffThread(QByteArray bytes)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    QThreadPool::globalInstance()->start([promise, bytes] {
        promise->start();
        promise->addResult(decodeBoundedImage(bytes));
        promise->finish();
    });
    co_await future;
    co_return future.result();
}

// The failure placeholder: the broken-image sign; the whole box is the retry button.
class R2RetryButton : public QAbstractButton {
public:
    explicit R2RetryButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const MaterialIcon sign{QStringLiteral("broken_image"), AppFonts::IconStyle::outlined};
        const int side = std::min({kR2BrokenIconSize, width(), height()});
        const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
        sign.icon(Theme::mc(this).border, side).paint(&p, box);
    }
};

} // namespace

QImage decodeBoundedImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    BoundedImageReader bounded(bytes);
    if (!bounded.withinBounds())
        return {};
    QImage image;
    if (!bounded.reader().read(&image))
        return {};
    return image;
}

R2Image::Services R2Image::registryServices()
{
    Services services;
    services.sign = [](QString storedUrl) -> QCoro::Task<std::optional<QString>> {
        if (!sl().isRegistered<R2StorageDatasource>())
            co_return std::nullopt;
        auto signing = sl().get<R2StorageDatasource>()->signedDownloadUrl(std::move(storedUrl));
        co_return co_await std::move(signing);
    };
    services.fetch = [](QUrl url, bool fresh) { return fetchOverNetwork(std::move(url), fresh, Clock::system()); };
    return services;
}

QCoro::Task<std::optional<QByteArray>> R2Image::fetchOverNetwork(QUrl url, bool fresh, Clock &clock)
{
    if (!isFetchableUrl(url))
        co_return std::nullopt;
    HttpRequest request;
    request.url = url;
    request.timeout = kFetchLimit;
    if (fresh)
        request.headers.append({QByteArray("Cache-Control"), QByteArray("no-cache")});
    // a transport of its own: no kept connection or answer of an earlier attempt serves this one
    auto transport = std::make_unique<HttpTransport>(clock);
    try {
        auto sending = transport->send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (response.status != 200 || response.body.isEmpty())
            co_return std::nullopt;
        co_return response.body;
    } catch (...) {
        co_return std::nullopt;
    }
}

R2Image::R2Image(std::optional<QString> storedUrl, std::optional<QSize> size, ImageFit fit, QWidget *parent,
                 Services services)
    : QWidget(parent), storedUrl_(std::move(storedUrl)), size_(size), fit_(fit), services_(std::move(services))
{
    setObjectName(QStringLiteral("r2Image"));
    if (size_)
        setFixedSize(*size_);
    spinner_ = new SpinnerView(kR2SpinnerSize, 2, &RudodazaColors::brand, this);
    auto *retryButton = new R2RetryButton(this);
    retryButton->setObjectName(QStringLiteral("r2Image:retry"));
    connect(retryButton, &QAbstractButton::clicked, this, [this] { retry(); });
    retry_ = retryButton;
    retryButton->hide();
    startResolving();
}

QSize R2Image::sizeHint() const
{
    return size_.value_or(QSize(48, 48));
}

void R2Image::clearCache()
{
    r2DecodedCache().clear();
}

void R2Image::setStoredUrl(const std::optional<QString> &storedUrl)
{
    if (storedUrl == storedUrl_)
        return;
    storedUrl_ = storedUrl;
    startResolving();
}

void R2Image::retry()
{
    ++attempt_;
    startResolving();
}

void R2Image::startResolving()
{
    const int generation = ++generation_;
    image_ = QImage();
    fetchKey_.clear();
    setLook(Look::resolving);
    fireAndForget(resolveAndLoad(generation), kR2ImageTag, QStringLiteral("picture"));
}

QCoro::Task<std::optional<QString>> R2Image::resolve()
{
    const QString stored = storedUrl_.value_or(QString()).trimmed();
    if (stored.isEmpty())
        co_return std::nullopt;
    // an address from a synced row: never a local file, a resource or inline data
    if (!isFetchableUrl(QUrl(stored)))
        co_return std::nullopt;
    try {
        auto signing = services_.sign(stored);
        auto waiting = awaitWithin(std::move(signing), kSigningWait, *services_.clock);
        const std::optional<std::optional<QString>> answer = co_await std::move(waiting);
        if (!answer)
            co_return std::nullopt; // the deadline came first
        const QString signedUrl = answer->value_or(QString());
        if (!signedUrl.isEmpty())
            co_return signedUrl;
    } catch (...) {
    }
    // signing failed or gave nothing: the stored address itself is tried
    co_return stored;
}

QCoro::Task<> R2Image::resolveAndLoad(int generation)
{
    QPointer<R2Image> self(this);
    auto resolving = resolve();
    const std::optional<QString> target = co_await std::move(resolving);
    if (!self || generation != generation_)
        co_return;
    if (!target || target->isEmpty() || !isFetchableUrl(QUrl(*target))) {
        setLook(Look::failed);
        co_return;
    }
    const QString key = *target + QLatin1Char('#') + QString::number(attempt_);
    fetchKey_ = key;
    if (const QImage *kept = r2DecodedCache().object(key)) {
        image_ = *kept;
        setLook(Look::shown);
        co_return;
    }
    setLook(Look::loading);
    auto fetching = services_.fetch(QUrl(*target), attempt_ > 0);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    if (!self || generation != generation_)
        co_return;
    QImage decoded;
    if (bytes) {
        auto decoding = decodeOffThread(*bytes);
        decoded = co_await std::move(decoding);
        if (!self || generation != generation_)
            co_return;
    }
    if (decoded.isNull()) {
        setLook(Look::failed);
        co_return;
    }
    r2DecodedCache().insert(key, new QImage(decoded), std::max<qsizetype>(1, decoded.sizeInBytes() / 1024));
    image_ = decoded;
    setLook(Look::shown);
}

void R2Image::setLook(Look look)
{
    look_ = look;
    spinner_->setVisible(look == Look::resolving);
    retry_->setVisible(look == Look::failed);
    if (look == Look::failed)
        labelForRetry();
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    retry_->setGeometry(rect());
    update();
}

void R2Image::labelForRetry()
{
    QString text;
    try {
        text = SharedTexts::of(this)->imageTapToRetry();
    } catch (...) {
        text.clear(); // no catalogue above the control: neither tooltip nor label
    }
    retry_->setToolTip(text.toHtmlEscaped());
    retry_->setAccessibleName(text);
}

void R2Image::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        labelForRetry();
    QWidget::changeEvent(event);
}

void R2Image::showEvent(QShowEvent *event)
{
    setLook(look_);
    QWidget::showEvent(event);
}

void R2Image::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    retry_->setGeometry(rect());
}

void R2Image::paintEvent(QPaintEvent *)
{
    if (look_ != Look::shown || image_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize box = size();
    QSize drawn = image_.size();
    switch (fit_) {
    case ImageFit::contain: drawn.scale(box, Qt::KeepAspectRatio); break;
    case ImageFit::cover: drawn.scale(box, Qt::KeepAspectRatioByExpanding); break;
    case ImageFit::fill: drawn = box; break;
    }
    const QRect target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2, drawn.width(),
                       drawn.height());
    p.setClipRect(rect());
    p.drawImage(target, image_);
}

} // namespace orvik
