#pragma once
// "Lançar Contas Agendadas": several schedules of one kind settled with one transaction. The
// dialog shows the schedules, lets the user fill in the transaction and, on "Pagar" /
// "Receber", hands back the settlement; the schedules module writes it.

#include "data/DataSet.h"
#include "data/Money.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/TDialogoBaixa.h"

#include <memory>

class QLabel;
class QLineEdit;
class QTableWidget;
class TBaixaAg;

class TBaixarVariasProgForm : public TDialogoBaixa
{
    Q_OBJECT
public:
    // The list must hold at least one schedule; all are taken to be of the first one's kind.
    explicit TBaixarVariasProgForm(const TListaAgendamentos &aAgendamentos, QWidget *parent = nullptr);

    // 1 with a new settlement in aBaixa (the caller's) on "Pagar"/"Receber"; 2 otherwise,
    // aBaixa left empty.
    static int BaixarAgendamentos(const TListaAgendamentos &aListAgendamentos, std::unique_ptr<TBaixaAg> &aBaixa);

    // The schedules' document numbers joined by " - " (an empty one after a filled one still
    // adds its separator).
    static QString JuntarNumDocs(const TListaAgendamentos &aAgendamentos);

    // "Valor Total" := the schedules' total + fine + interest - discount.
    void CalcularValorPago();
    // Leaving "Valor Total": a value below the total with fine and interest keeps what was
    // typed, the shortfall becoming the discount.
    void ValorPagoAlterado();
    // The checks of "Pagar"/"Receber"; false when one refused (the message shown, the control
    // focused).
    bool Validar();
    // The settlement as the dialog holds it.
    std::unique_ptr<TBaixaAg> Baixa() const;

    QLabel *lbTitulo;
    QLabel *lbFavorecido;
    QLineEdit *edtFavorecido;
    QLabel *lbQtde;
    QLineEdit *edtTotal;
    QTableWidget *grdAgendamentos;

    QLabel *lbObsPlanoConta;

    void btBaixarClick();

private:
    void Preparar();
    Money Valor(const char *aCampo) const;
    int IdOu(const char *aCampo) const;

    const TListaAgendamentos &FAgendamentos;
    // The one-row table the transaction's controls edit.
    TDataSet mtbBaixa;
    Money FValor;
    // The common payee: none, one (FFav) or several.
    const TznAgendamento *FFav = nullptr;
    bool FVariosFav = false;
    QString FNumdocs;
};
