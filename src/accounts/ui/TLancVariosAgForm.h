#pragma once
// "Lançamento" for an income or expense that settled two or more scheduled items in one
// payment: the transaction editor with, in the place of the origin panel, the list of the
// schedules settled and their total. No type change and no quote.

#include "accounts/ui/TLancamentoForm.h"
#include "schedules/TznAgendamento.h"

class QTableWidget;

class TLancVariosAgForm : public TLancamentoForm
{
    Q_OBJECT
public:
    explicit TLancVariosAgForm(QWidget *parent = nullptr);
    ~TLancVariosAgForm() override;

    // Shows the dialog on qrLancamentos' current row with the schedules it settled (the
    // caller keeps the list); 1 when saved.
    static int ShowLancamento(const TListaAgendamentos &anAgendamentos, bool ExibirConta,
                              const TLancamentoData::TGravar &aGravar = {});
    // The same for the transaction anIdLanc, with the schedules its settlement records name.
    static int ShowLancamentoDe(int anIdLanc, bool ExibirConta, const TLancamentoData::TGravar &aGravar = {});

    const TListaAgendamentos *FAgendamentos = nullptr;

    QWidget *pnAgendamentos;
    QLabel *lbQtdeAg;
    QLineEdit *edtTotal;
    QTableWidget *tbvAgendamentos;

protected:
    void FormShow() override;
    void VerCotacao() override;

private:
    void CarregarAgendamentos();
};
