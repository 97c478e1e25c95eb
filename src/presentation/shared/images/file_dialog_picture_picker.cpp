#include "presentation/shared/images/file_dialog_picture_picker.h"

#include "core/errors/app_exception.h"
#include "l10n/areas/branding_texts.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvik {

QCoro::Task<std::optional<PickedPicture>> FileDialogPicturePicker::pick(QObject *context, PictureRequest request)
{
    auto *parent = qobject_cast<QWidget *>(context);
    const QString filter = BrandingTexts::of(context)->pictureFileFilter()
        + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.webp *.bmp)");
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), filter);
    if (path.isEmpty())
        co_return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("picture not readable"));
    const QByteArray bytes = file.readAll();
    co_return PickedPicture{QFileInfo(path).fileName(), fitPicture(bytes, request)};
}

} // namespace orvik
