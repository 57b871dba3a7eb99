#pragma once
// The data of the report "Histórico de Saldo": the balance of each chosen account at a
// series of points of a period (every day, the Monday of every week, the end of every
// month or quarter). Each account's per-date totals are read once and accumulated as the
// points advance, so the balances equal the accounts module's balance at each point.

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class TDataSet;
class THIBQuery;

enum TIntervaloSaldo { isDiario = 0, isSemanal = 1, isMensal = 2, isTrimestral = 3 };

class TSaldoNoTempoDados : public QObject
{
    Q_OBJECT
public:
    explicit TSaldoNoTempoDados(QObject *parent = nullptr);

    // The points of a period: daily the whole days from aDe to aAte (both included when
    // aAte is a day's start or its last moment); weekly the Monday of the week of each
    // 7-day step; monthly and quarterly the last day of each month (every third month).
    static QList<QDate> Pontos(const QDateTime &aDe, const QDateTime &aAte, int anIntervalo);

    // Each account's balance (up to and including the day) at each point, in the points'
    // order; the points need not be sorted.
    static QHash<int, QList<Money>> SaldosNosPontos(const QList<int> &aContas, const QList<QDate> &aPontos);

    // The accounts (macro "Condition1"): MOEDA_ID, MOEDA_SIGLA, TIPOCONTA_ID, TIPO_CONTA, ID,
    // CONTA_NOME, ordered by currency code, account type and name.
    THIBQuery *qrContas = nullptr;
    // One row per point and account: Moeda_Id, Moeda_Sigla, TipoConta_Id, Tipo_Conta, ID,
    // Conta_Nome, Data, SaldoAtual.
    TDataSet *mtbSaldoNoTempo = nullptr;

    // Reopens qrContas on the currency and accounts and fills the memory table; aAvancar
    // (when set) runs after each account and each point. The table's controls are enabled
    // again in every case.
    void Carregar(int aMoedaId, const QList<int> &aContas, const QDateTime &aDe, const QDateTime &aAte,
                  int anIntervalo, const std::function<void()> &aAvancar = {});
};
