#pragma once
// The rows of the printed account statements (the statement and the extended one): the
// listed transactions read again from the list view with the list's own condition, each
// row's credit, debit and running balance in the query's order, the previous balance, the
// totals and the account the statement belongs to. The report forms print them; they live
// here so that the figures are reachable without a page.

#include "data/Money.h"

#include <QObject>
#include <QString>

class THIBQuery;

class TExtratoRelDados : public QObject
{
    Q_OBJECT
public:
    // Gives aQuery its text (the extended statement's adds the count of split lines,
    // tem_div), the calculated fields and the running balance.
    TExtratoRelDados(THIBQuery &aQuery, bool Estendido, QObject *parent = nullptr);

    // Reopens the query on aCondicao, a condition our code built for the transaction list
    // (ids, dates and constants only).
    void Abrir(const QString &aCondicao);
    // Copies the transaction list's condition and the account the accounts screen shows,
    // then opens.
    void AbrirDaLista();

    THIBQuery &Query() const { return FQuery; }
    bool Estendido() const { return FEstendido; }

    // Before the first row (0 without rows), after the last one.
    Money SaldoAnterior() const { return FSaldoAnterior; }
    Money SaldoFinal() const { return FSaldoAtual; }
    // The rows that count in the balance: cancelled rows are listed but count nowhere.
    Money TotalCreditos() const { return FCreditos; }
    Money TotalDebitos() const { return FDebitos; }

    // The account of the statement (read from the accounts screen's list by AbrirDaLista).
    QString NomeConta;
    QString MoedaSigla;
    Money Limite;

    // "C" for a balance of 0 or more, "D" below.
    static QString CreditoDebito(Money aSaldo);

private:
    void calcular();
    void reiniciar();

    THIBQuery &FQuery;
    bool FEstendido;
    bool FPrimeira = true;
    Money FSaldoAtual;
    Money FSaldoAnterior;
    Money FCreditos;
    Money FDebitos;
};
