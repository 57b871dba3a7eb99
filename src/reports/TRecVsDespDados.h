#pragma once
// The data of the report "Receitas x Despesas": receipts and expenses of the chosen
// accounts in a period from the view RECVSDESP, per account type, account and time bucket
// (the pivot's source) and per bucket over all accounts (the chart's source). Card rows can
// be dated by their invoice's due date and limited to closed invoices. Every view row
// counts exactly once: the rows without invoice and those with one are joined with
// UNION ALL (a duplicate-removing union merged equal rows, losing money).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>

class TDataSet;
class THIBQuery;

enum TIntervaloRecVsDesp { irDiario = 0, irSemanal = 1, irMensal = 2, irAnual = 3 };

struct TFiltroRecVsDesp
{
    int MoedaId = 1;
    QList<int> Contas;
    QDateTime De;
    QDateTime Ate;
    bool ConsiderarTransferencias = false;
    bool UsarVencFatura = false;     // card rows at their invoice's due date
    bool SoFaturasFechadas = false;  // and only once the invoice has left situation 0
};

class TRecVsDespDados : public QObject
{
    Q_OBJECT
public:
    explicit TRecVsDespDados(QObject *parent = nullptr);

    // The start of a date's bucket: the day, its week's Monday, its month's 1st, 1 January.
    static QDate Balde(const QDate &aData, int anIntervalo);

    // Macros "Condition1", "ConditionVenc" and "DataLanc"; rows CONTA_ID, TIPOCONTA_ID,
    // TIPOCONTA_NOME, CONTA_NOME, DATA, TOTALREC, TOTALDESP (negative).
    THIBQuery *qrRecVsDesp = nullptr;
    // The same summed per date: DATA, TOTALREC, TOTALDESP (positive), SALDO.
    THIBQuery *qrRecVsDespChart = nullptr;
    // TipoConta_Id, Conta_ID, TipoConta_Nome, Conta_Nome, Data (the bucket), TotalRec,
    // TotalDesp (negative), TotalDesp2 (positive), Saldo.
    TDataSet *mtbRecVsDesp = nullptr;
    // Data (the bucket), DataStr, TotalRec, TotalDesp (positive), Saldo.
    TDataSet *mtbRecVsDespChart = nullptr;

    // Sets the macros, fills both memory tables and closes both queries, in every case.
    void Carregar(const TFiltroRecVsDesp &aFiltro, int anIntervalo);
    void Fechar();
};
