#pragma once
// What a grid shows, as text a test can compare.

#include <QString>
#include <QStringList>

namespace kit {
class GridView;
}

namespace kittest {

// "group > value of aColumn" of every record row, in the order shown; nested groups are
// joined by " / ".
QStringList GridLines(kit::GridView *view, const QString &aColumn);

} // namespace kittest
