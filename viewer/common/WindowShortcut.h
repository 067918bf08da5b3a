// A key combination that runs a command while its window has the keyboard, whichever child has
// the focus: what a window's accelerator table does.
#pragma once

#include <QKeySequence>
#include <functional>

class QAction;
class QWidget;

// The action, owned by `window`. The window translates the keys before any of its children
// sees them, whatever the toolkit believes about which window is active.
QAction* AddWindowShortcut(QWidget& window, const QKeySequence& keys,
                           std::function<void()> command);
