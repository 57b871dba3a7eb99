#pragma once
// Checks a delete order against the foreign keys the open data file declares, so that a
// routine emptying tables one after another is known to pass the engine's checks on any file.

#include <QStringList>

// Restrict foreign keys (delete rule RESTRICT or NO ACTION) that would refuse emptying the tables
// in this order: a key from table C into table T is a problem when T is emptied and C is neither
// emptied before T nor C == T. A table whose key into T cascades loses its rows with T's, so the
// restrict keys into it count at T's place too. A key whose columns are all among
// aColunasAnuladas ("TABLE.COLUMN", set to null before T is emptied) refuses nothing.
// One text per problem, "C -> T (CONSTRAINT_NAME)"; empty when sound. Reads the catalogue
// through the shared connection.
QStringList ChavesQueImpedemExclusao(const QStringList &aTabelasNaOrdem,
                                     const QStringList &aColunasAnuladas = {});
