#include "viewer/common/ResourceMenu.h"

#include "viewer/common/ResourceModule.h"

#include <QMenu>
#include <QMenuBar>

namespace {

void AddItems(QMenu& menu, const QList<ResourceModule::MenuItem>& items,
              const std::function<void(unsigned id)>& onCommand)
{
    for (const ResourceModule::MenuItem& item : items) {
        if (!item.items.isEmpty()) {
            AddItems(*menu.addMenu(item.text), item.items, onCommand);
        } else if (item.id == 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(item.text);
            action->setObjectName(QStringLiteral("command%1").arg(item.id));
            const unsigned id = item.id;
            QObject::connect(action, &QAction::triggered, action,
                             [onCommand, id] { onCommand(id); });
        }
    }
}

} // namespace

QList<QMenu*> FillMenuBar(QMenuBar& bar, unsigned menuId,
                          const std::function<void(unsigned id)>& onCommand)
{
    QList<QMenu*> popups;
    for (const ResourceModule::MenuItem& popup : ResourceModule::Menu(menuId)) {
        QMenu* menu = bar.addMenu(popup.text);
        AddItems(*menu, popup.items, onCommand);
        popups.append(menu);
    }
    return popups;
}
