#include "presentation/shared/chrome/palette_shortcut.h"

#include "core/async/fire_and_forget.h"
#include "presentation/features/palette/command_palette.h"

#include <QShortcut>

namespace orvik {

QList<QShortcut *> bindPaletteShortcut(QWidget *frame)
{
    QList<QShortcut *> shortcuts;
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::META | Qt::Key_K)}) {
        auto *shortcut = new QShortcut(keys, frame);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
        QObject::connect(shortcut, &QShortcut::activated, frame, [frame] {
            fireAndForget(showCommandPalette(frame), QStringLiteral("Chrome"), QStringLiteral("command palette"));
        });
        shortcuts.append(shortcut);
    }
    return shortcuts;
}

} // namespace orvik
