#pragma once

#include <QList>

class QShortcut;
class QWidget;

namespace orvik {

// Binds Ctrl+K and Meta+K (Command+K on macOS; key repeats included) to the command palette while the focus
// is anywhere inside the frame.
QList<QShortcut *> bindPaletteShortcut(QWidget *frame);

} // namespace orvik
