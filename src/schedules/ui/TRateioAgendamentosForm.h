#pragma once
// "Rateio de Grupo de Agendamentos": open receivables of one payee (the origin schedules)
// replaced by a new set of receivables (the group's new schedules), which may differ in
// number, accounts, due dates, values and the payer's bank data. The parts are written as
// the user adds, changes or deletes them, in the group's own transaction, which the
// schedules controller commits with the group on "OK" and rolls back otherwise.

#include "data/DataSet.h"
#include "data/Money.h"
#include "schedules/TznAgendamento.h"

#include <QDialog>
#include <QSet>
#include <exception>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
class TznButton;
namespace fb {
class Transaction;
}

class TRateioAgendamentosForm : public QDialog
{
    Q_OBJECT
public:
    TRateioAgendamentosForm(TznGrupoAgendamentos &aGrupoAgendamentos, fb::Transaction &aTransacao,
                            QWidget *parent = nullptr);
    ~TRateioAgendamentosForm() override;

    // The dialog on the group (its origin list must hold at least one schedule), writing in
    // aTransacao, which it neither commits nor rolls back: 1 on "OK", 2 otherwise. An error
    // that ended the dialog is raised again once it is gone.
    static int EditarRateio(TznGrupoAgendamentos &aGrupoAgendamentos, fb::Transaction &aTransacao);

    // Origin panel.
    QLineEdit *edtFavorecido;
    QLabel *lbQtde;
    QLineEdit *edtTotal;
    QTableWidget *grdOrigem;

    // The new schedules (over mtbAgeList) and their totals.
    QTableWidget *grdRateio;
    QLabel *lbSomaValor;
    QLabel *lbTotalRateioCaption;
    QLabel *lbTotalRateio;
    QLabel *lbDiferenca;
    QLabel *lbDifValor;

    // The detail panel over the editing buffer mtbRateioTemp.
    QWidget *pnDetalhe;
    QComboBox *lkpConta;
    QComboBox *lkpTipoDoc;
    QLineEdit *cedValor;
    QLineEdit *edtDescricao;
    QLineEdit *edtVencimento;
    QLineEdit *edtNumDoc;
    QLineEdit *edtTitular;
    QComboBox *cbTipoPessoa;
    QLabel *lbCpfCnpj;
    QLineEdit *edtCpfCnpj;
    QComboBox *lkpBanco;
    QLineEdit *edtAgencia;
    QLineEdit *edtNumConta;
    TznButton *btAdicionar;
    TznButton *btDescartar;

    QWidget *pnEditar;
    TznButton *btEditarRateio;
    TznButton *btAdicionarRateio;
    TznButton *btOK;
    TznButton *btCancelar;

    TDataSet mtbAgeList;
    TDataSet mtbRateioTemp;

    Money Valor() const { return FValor; }
    Money TotalRateio() const { return FTotalRateio; }
    Money Resto() const { return FResto; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void Preparar();
    void CalcularTotais();
    void PreencherGrade();
    void PreencherLinha(const TznAgendamento &anAg);
    // A new part in the buffer: what is still to be distributed, the last schedule's data.
    void NovaParte();
    // The row's part in the buffer ("Atualizar"), or the settlement view of a settled one.
    void EditarParte(int anId);
    void btAdicionarClick();
    void btDescartarClick();
    void btAdicionarRateioClick();
    void btEditarRateioClick();
    // The row's edit button: a settled part's settlement view; a part written in this dialog
    // in the detail panel; any other in the schedule editor, read again afterwards.
    void EditarLinha(int anId);
    void ApagarLinha(int anId);
    void btOKClick();
    void ExibirDetalhe(bool aExibir);
    bool FocoNoDetalhe() const;
    void MascaraCpfCnpj();
    bool Validar();
    // The buffer written into the schedule.
    void AplicarBuffer(TznAgendamento &anAg);
    TznAgendamento *AgendamentoPorId(int anId) const;
    int IdAtual() const;
    int IdDoBuffer(const char *aCampo) const;
    // Runs a user action; an error ends the dialog, to be raised again by EditarRateio.
    void Executar(const std::function<void()> &anAcao);

    TznGrupoAgendamentos &FGrupoAgendamentos;
    fb::Transaction &FTransacao;
    TListaAgendamentos *FAgendamentos = nullptr;
    TznAgendamento *FCurrAg = nullptr;
    TznAgendamento *FLastAg = nullptr;
    Money FValor;
    Money FTotalRateio;
    Money FResto;
    bool FNovo = false;
    // The parts written in this dialog (added or changed): the schedule editor, whose save
    // commits on its own, never opens on them.
    QSet<int> FTocados;
    bool FListasAbertas = false;
    std::exception_ptr FErro;
};
