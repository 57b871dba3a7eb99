#pragma once
// "Transferência": creates or edits one scheduled transfer between two accounts in place on
// the current row of the schedules module's qrTransferencia, with its frequency, notes,
// attachments and, for a transfer divided into installments, its installments in
// qrParcelaTransf.

#include "app/ui/TCommonForm.h"
#include "data/Money.h"
#include "schedules/TProgramacaoData.h"

#include <QVariant>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TDataSetModel;
class TznButton;
namespace kit {
class GridView;
}

class TTransferenciaForm : public TCommonForm
{
    Q_OBJECT
public:
    explicit TTransferenciaForm(QWidget *parent = nullptr);
    ~TTransferenciaForm() override;

    // Shows the dialog on qrTransferencia's current row; 1 when saved, 2 on "Cancelar".
    // aGravar, when given, writes on "Salvar"; a failure is shown and the dialog stays open
    // with everything typed.
    static int ShowTransferencia(bool Novo = false, const TDialogosProgramacao::TGravar &aGravar = {});

    int GetRelID() override;
    QString GetTableName() override;
    void reject() override;

    // The checks of "Salvar"; false when one refused (the message shown, the control focused).
    bool Validar();
    // Divides the transfer into n installments of aTotal from the first due date and shows them.
    void GerarParcelas(int n, Money aTotal, const QDate &PrimeiroVencimento);
    // A parent: the next open installment becomes the bold row (with aMoverGrade the grid
    // goes to it); its own due date and value are locked, and so are both accounts once an
    // installment is settled.
    void AtualizarProxParcela(bool aMoverGrade);
    // The parent's account in aCampo (CONTA_DE_ID or CONTA_PARA_ID) goes to every installment.
    void CopiarContaParcelas(const QString &aCampo);
    int ProxParcelaID() const { return FProxParcelaID; }
    // "Transferir" (aFechar) and "Transferir Próxima Parcela": settles the transfer (a parent:
    // its next open installment) through the settlement dialog; a new transfer is saved
    // first. With aFechar a settled transfer that is not a parent closes the dialog with 1.
    void Baixar(bool aFechar);

    bool FNovo = false;

    QLabel *lbContaDe;
    QComboBox *lkpContaDe;
    QLabel *lbContaPara;
    QComboBox *lkpContaPara;
    QLabel *lbVencimento;
    QLineEdit *edtVencimento;
    QLabel *lbValor;
    QLineEdit *cedValor;
    QLabel *lbDescricao;
    QLineEdit *edtDescricao;
    QLabel *lbNumero;
    QLineEdit *edtNumero;
    QLabel *lbFrequencia;
    QComboBox *lkpFrequencia;
    TznButton *btParcelar;
    QCheckBox *chkBaixaAuto;

    // The notes page and the installment page (parents only); their tabs are hidden.
    QTabWidget *pcDados;
    QWidget *tsDados;
    QWidget *tsParcelas;
    QPlainTextEdit *mmObservacoes;
    TznButton *btDelParcela;
    TznButton *btAddParcela;
    TznButton *btEditParcela;
    TznButton *btTransfProxParcela;
    kit::GridView *grdParcelas;

    TznButton *btTransferir;
    TznButton *btAddAnexo;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

    void btnSalvarClick();
    void btParcelarClick();
    void lkpFrequenciaChange();
    void lkpContaChange(const QString &aCampo);
    void btAddParcelaClick();
    void btEditParcelaClick();
    void btDelParcelaClick();
    void btAddAnexoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void PreencherContas();
    bool Pai() const;
    TDataSet &ds() const;
    TDataSet &parcelas() const;
    bool Gravar();
    void MostrarPaginaParcelas(bool aMostrar);
    void AjustarBotoesParcela();

    TDialogosProgramacao::TGravar FGravar;
    int FProxParcelaID = -1;
    bool FMostrado = false;
    TDataSetModel *FModeloParcelas = nullptr;
    // The shared account view as it was found, put back when the dialog goes.
    std::optional<bool> FViewContaAtiva;
    QVariant FViewContaCondicao;
};
