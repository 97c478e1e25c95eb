#include "platform/clipboard/one_time_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvik {

QMimeData *oneTimeClipboardData(const QString &value)
{
    auto *data = new QMimeData;
    data->setText(value);
#ifdef Q_OS_WIN
    // the formats Windows' clipboard history and cloud clipboard honour: a DWORD 0 refuses them
    const QByteArray no(4, '\0');
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
                  no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""), no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""), no);
#else
    // clipboard managers of the Linux desktops keep no history of a value marked as a secret
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#endif
    return data;
}

void copyOneTimeValue(const QString &value)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(oneTimeClipboardData(value));
}

} // namespace orvik
