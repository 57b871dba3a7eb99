#pragma once
// The update object of a cached query: the statements that write its inserted, changed and
// deleted rows. ":NAME" binds the row's new value of field NAME, ":OLD_NAME" its original one.

#include <QString>

class TUpdateSQL
{
public:
    TUpdateSQL() = default;
    TUpdateSQL(const QString &insertSQL, const QString &modifySQL, const QString &deleteSQL)
        : InsertSQL(insertSQL), ModifySQL(modifySQL), DeleteSQL(deleteSQL)
    {
    }

    QString InsertSQL;
    QString ModifySQL;
    QString DeleteSQL;
};
