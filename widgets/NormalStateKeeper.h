// Keeps a modal window in its normal state: neither minimised nor maximised.
#pragma once

#include <QObject>

class QWidget;

namespace widgets {

// Some window managers put minimise and maximise on every window's title bar and menu, whatever
// the window asks for, and minimise the owner with a modal window, which leaves nothing on the
// screen to answer while the program waits for it. A window this watches comes back at once,
// with its owner, as it was.
class NormalStateKeeper : public QObject
{
public:
    // Also leaves minimise and maximise out of the window's own hints; once per window.
    static void Install(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NormalStateKeeper(QWidget& window);

    QWidget& m_window;
};

} // namespace widgets
