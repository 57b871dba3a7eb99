#pragma once
// Indexes of our own that the account screens read through (a statement's rows in date
// order, its balances, the account list's totals). They are not part of any versioned
// step: after the update run each one is created when the file lacks it, and DB_VERSAO
// stays where the series left it, so an older or newer program reads the file as before.

#include <QList>
#include <QString>

class TUpdateData;

struct TDBIndice
{
    QString Nome;
    QString Sql;  // CREATE INDEX ...
};

class TDBIndicesData
{
public:
    static QList<TDBIndice> Indices();
    // Creates every missing index; a failure is reported through the update run's error
    // hook and the rest go on (the file works without them, only slower).
    static void Garantir(TUpdateData &aUpdateData);
};
