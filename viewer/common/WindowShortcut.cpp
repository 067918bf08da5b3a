#include "viewer/common/WindowShortcut.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

const QString kTableName = QStringLiteral("acceleratorTable");

// One window's accelerators, looked at for every key on its way to a child of that window.
// Qt's own window shortcuts are not enough: they need the window to be the one Qt holds
// active, and a window that was blocked by a modal one when the window manager gave it the
// keyboard never hears of it, yet gets the keys from then on.
class AcceleratorTable : public QObject
{
public:
    explicit AcceleratorTable(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(kTableName);
        qApp->installEventFilter(this);
    }

    void Add(const QKeySequence& keys, QAction* action) { m_entries.emplace_back(keys[0], action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
            return false;
        }
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != &m_window) {
            return false;
        }
        // A key of the keypad runs what the same key of the main block runs.
        const QKeyCombination typed = static_cast<QKeyEvent*>(event)->keyCombination();
        const QKeyCombination pressed(typed.keyboardModifiers() & ~Qt::KeypadModifier, typed.key());
        for (const auto& [keys, action] : m_entries) {
            if (keys != pressed) {
                continue;
            }
            // Claimed at the override, so no shortcut takes it; run at the press.
            event->accept();
            if (type == QEvent::KeyPress) {
                action->trigger();
            }
            return true;
        }
        return false;
    }

private:
    QWidget& m_window;
    std::vector<std::pair<QKeyCombination, QAction*>> m_entries;
};

} // namespace

QAction* AddWindowShortcut(QWidget& window, const QKeySequence& keys, std::function<void()> command)
{
    auto* table = dynamic_cast<AcceleratorTable*>(
        window.findChild<QObject*>(kTableName, Qt::FindDirectChildrenOnly));
    if (table == nullptr) {
        table = new AcceleratorTable(window);
    }
    auto* action = new QAction(&window);
    QObject::connect(action, &QAction::triggered, &window, std::move(command));
    table->Add(keys, action);
    return action;
}
