#pragma once
// The fourteen views of the data file in the form the last schema step that defines each
// one leaves it. The steps put these statements in their scripts; they hold no terminator
// character (";"), so a script may follow each with one.

#include <QString>
#include <QStringList>

namespace DBViews {

// The amount a transfer's receiving account gets from its LANCAMENTOS row, with %1 standing
// for the row's alias (or NEW/OLD in a trigger): TRANSFERENCIA 1 VALOR x quote, 0 VALOR /
// quote, null VALOR as is, any other value nothing; a quote (COTACAO) of 0 or less, or none,
// counts as 1, so the amount arrives unconverted. Every balance, total and report that
// converts a received transfer uses this text; ConversaoMoeda::Recebido is the same rule in
// C++.
// A plain constant, so statements other units build at start-up may use it.
inline constexpr char SqlValorRecebido[] =
    "iif(%1.TRANSFERENCIA is null, %1.VALOR, iif(%1.TRANSFERENCIA = 0, %1.VALOR / iif(%1.COTACAO > 0, %1.COTACAO, 1),"
    " iif(%1.TRANSFERENCIA = 1, %1.VALOR * iif(%1.COTACAO > 0, %1.COTACAO, 1), 0)))";
// SqlValorRecebido for the alias given.
QString ValorRecebido(const QString &anAlias);

// Names of the fourteen views, in the order of their definitions here.
QStringList Names();

// "create or alter view NAME (...) as ...", so a step may (re)define the view whether or
// not it exists. An unknown name gives an empty text.
QString CreateSql(const QString &viewName);

} // namespace DBViews
