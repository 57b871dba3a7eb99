#pragma once
// The fourteen views of the data file in the form the last schema step that defines each
// one leaves it. The steps put these statements in their scripts; they hold no terminator
// character (";"), so a script may follow each with one.

#include <QString>
#include <QStringList>

namespace DBViews {

// Names of the fourteen views, in the order of their definitions here.
QStringList Names();

// "create or alter view NAME (...) as ...", so a step may (re)define the view whether or
// not it exists. An unknown name gives an empty text.
QString CreateSql(const QString &viewName);

} // namespace DBViews
