#pragma once
// A settlement of one or several scheduled items, as the schedules subsystem hands it to
// the transactions module: the items settled, what the new transaction takes from the
// settlement dialog, and the id of the transaction made for it.

#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QString>

// One scheduled item of a settlement (ids of -1 are unset).
struct TznAgendamentoBaixa
{
    int ID = -1;
    int Tipo = 0;  // 0 receivable, 1 payable
    int PlanoDeContaId = -1;
    int CentroDeCustoId = -1;
    QString Descricao;
    Money Valor;
    int TipoDocId = -1;
    QString NumeroDoc = {};
    // What the settlement record takes from the item besides the above.
    int ContaId = -1;
    QString Observacao = {};
    QDate Vencimento = {};
    int TipoPgtoId = -1;
    int Numero = 0;
};

class TBaixaAg
{
public:
    QList<TznAgendamentoBaixa> Agendamentos;  // at least one
    int FavorecidoId = -1;
    int PlanoDeContaId = -1;
    int CentroDeCustoId = -1;
    int ContaId = -1;
    QString Descricao;
    QString Notas;
    QString Numero;
    QString NumeroDoc;
    QDate Vencimento;
    QDate Emissao;
    QDate DataBaixa;       // the transaction's date
    Money ValorOriginal;   // the items' values added up
    Money Multa;
    Money Juros;
    Money Desconto;
    Money Valor;           // paid: the transaction's amount
    int TipoPgtoId = -1;
    int TipoDocId = -1;
    int LancamentoID = -1;  // written by the transactions module
};
