#pragma once
// The data of the report "Resumo das Contas": one row per active account among the chosen
// ones with its balance up to a date (incomes, transfers received by the one rule of the
// program, expenses and transfers sent; cancelled rows and rows after the date left out).
// The report frame shows it; it lives here so that its figures are reachable without one.

#include <QDate>
#include <QList>
#include <QObject>

class THIBQuery;

class TSaldoContasRelDados : public QObject
{
    Q_OBJECT
public:
    explicit TSaldoContasRelDados(QObject *parent = nullptr);

    // Macros "Condition1" (accounts), "OrderFields" (default "ct.Nome") and
    // "ConditionApos" (the rows after the date); calculated TotalRecReal and Saldo.
    THIBQuery *qrResContas = nullptr;

    // Reopens the query on the accounts (none: the list "-1", no row) up to aAte included;
    // the query's controls are enabled again in every case.
    void Carregar(const QList<int> &aContas, const QDate &aAte);
};
