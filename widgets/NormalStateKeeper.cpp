#include "widgets/NormalStateKeeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace widgets {
namespace {

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

NormalStateKeeper::NormalStateKeeper(QWidget& window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
}

void NormalStateKeeper::Install(QWidget& window)
{
    for (QObject* child : window.children()) {
        if (dynamic_cast<NormalStateKeeper*>(child) != nullptr) {
            return;
        }
    }
    if ((window.windowFlags() & Qt::WindowMinMaxButtonsHint) != 0) {
        window.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    }
    new NormalStateKeeper(window);
}

bool NormalStateKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange &&
        (m_window.windowState() & kNotNormal) != 0) {
        // After the manager has finished its change: mapping the window again brings back
        // the owner that it minimised along with it.
        QTimer::singleShot(0, &m_window, [window = &m_window] {
            if (window->isVisible()) {
                window->setWindowState(window->windowState() & ~kNotNormal);
                window->show();
                window->raise();
                window->activateWindow();
            }
        });
    }
    return false;
}

} // namespace widgets
