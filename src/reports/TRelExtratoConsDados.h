#pragma once
// The data of the report "Extrato Consolidado": the transactions of several accounts
// together in date order (a transfer between two of them listed on both sides), each with
// the running balance from the accounts' balance before the period, and the summary:
// previous balance, total receipts, total expenses and final balance. A cancelled row
// shows the balance before it and counts in neither the balance nor the totals.

#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QObject>

class TDataSet;
class THIBQuery;

// The category filter: "(Todos)", "Associado", "Somente Rateio", "Associado e Com Rateio",
// "Não Associado".
enum TFiltroCategoriaExtrato { fcTodos = 0, fcAssociado = 1, fcSomenteRateio = 2, fcAssociadoComRateio = 3, fcNaoAssociado = 4 };

struct TFiltroExtratoCons
{
    QDate De;
    QDate Ate;
    QList<int> Contas;                    // empty: nothing ("-1")
    bool MostrarTransferencias = false;
    int Categoria = fcTodos;
};

class TRelExtratoConsDados : public QObject
{
    Q_OBJECT
public:
    explicit TRelExtratoConsDados(QObject *parent = nullptr);

    // "Condition1" of a filter, from ids and dates only.
    static QString Condicao(const TFiltroExtratoCons &f);
    // What a received transfer brings: VALOR x COTACAO when TRANSFERENCIA is 1, VALOR /
    // COTACAO when 0, VALOR as is when null; a COTACAO of 0 or less counts as 1.
    static double ValorRecebido(double aValor, const QVariant &aCotacao, const QVariant &aTransferencia);

    // LANCAMENTOSLIST (alias lanc) with CONTA_NOME, CLI_RAZAOSOCIAL, IMPORTADO,
    // TEM_PROGRAMACAO, TEM_DIV, QTDEANEXO and the calculated PlanContaStr, FavorecidoText,
    // DataMes, Receita, Despesa, ValorReal, Saldo, TipoStr; macros "Condition1", "OrderFields".
    THIBQuery *qrExtrato = nullptr;
    // Margim ("Resumo" on the first row), Descricao, Valor.
    TDataSet *mtbResumo = nullptr;

    Money SaldoAnterior() const { return FSaldoAnterior; }
    Money SaldoFinal() const { return FSaldoFinal; }
    Money TotalReceitas() const { return FReceitas; }
    Money TotalDespesas() const { return FDespesas; }

    // Reopens the list and rebuilds the summary.
    void Carregar(const TFiltroExtratoCons &aFiltro);
    void Fechar();

private:
    void calcular(TDataSet &ds);

    Money FSaldoAnterior, FSaldoFinal, FSaldo, FUltimo, FReceitas, FDespesas;
};
