// The 16 x 16 row icons of the stats list, also used on the item page tabs.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

enum StatIconIndex { IconBelowCap = 0, IconAtCap = 1, IconOverCap = 2, IconSection = 3, StatIconCount = 4 };

// The image of one icon, transparent outside its shape; a null image for an unknown index.
QImage StatIconImage(int index);
// imgStatIcons: the four icons in index order.
QList<QIcon> StatIcons();
