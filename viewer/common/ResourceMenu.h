// A window's menu bar from a menu of the resource module.
#pragma once

#include <QList>
#include <functional>

class QMenu;
class QMenuBar;

// Adds the popups of menu `menuId` to `bar`: an entry with items becomes a popup, one without
// text and id a separator, any other an action named "command<id>" that calls `onCommand` with
// its id. The top-level popups made, in order.
QList<QMenu*> FillMenuBar(QMenuBar& bar, unsigned menuId,
                          const std::function<void(unsigned id)>& onCommand);
