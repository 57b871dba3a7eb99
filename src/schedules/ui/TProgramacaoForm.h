#pragma once
// "Conta a Pagar | Agendamento" / "Conta a Receber | Agendamento": creates or edits one
// scheduled payable or receivable in place on the current row of the schedules module's
// qrProgramacao, with its split lines, the holder's bank data, notes and attachments.

#include "app/ui/TCommonForm.h"
#include "schedules/TProgramacaoData.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TDataSetModel;
class TkxDBExtLookupComboBox;
class TznButton;
namespace kit {
class GridView;
}

class TProgramacaoForm : public TCommonForm
{
    Q_OBJECT
public:
    explicit TProgramacaoForm(QWidget *parent = nullptr);
    ~TProgramacaoForm() override;

    // Shows the dialog on qrProgramacao's current row (qrProgramacaoDiv open on its split
    // lines); 1 when saved. aGravar, when given, writes on confirmation; a failure is shown
    // and the dialog stays open with everything typed.
    static int ShowProgramacao(bool Novo, bool OrigemBoleto, bool PodeVerOrigem, bool PodeEditGrupo,
                               const TDialogosProgramacao::TGravar &aGravar = {});

    int GetRelID() override;
    QString GetTableName() override;
    void reject() override;

    // The checks of "Salvar"; false when one refused (the message was shown, the control
    // focused).
    bool Validar();
    void AjustarControles();
    void AjustarRateio(bool aTemRateio);
    void SugerirCategoria();
    void ExibirCotacao();
    void SelecionarContaUnica();
    bool TemGrupo() const;
    bool TemRateio() const;
    // Divides the schedule into n installments from the first due date (its value, or each
    // split line, in whole cents); false when refused (the message shown, the control focused).
    bool GerarParcelas(int n, const QDate &PrimeiroVencimento);
    // The next open installment becomes the bold row; with aMoverGrade the grid goes to it.
    void AtualizarProxParcela(bool aMoverGrade);
    // A parent's payee goes to every installment.
    void CopiarFavorecidoParcelas();
    // "Pagar"/"Receber": settles the schedule (a parent: its next open installment) through
    // the settlement dialog; a new schedule is saved first. A settled schedule closes the
    // dialog with 1; a parent stays open on its following installment.
    void Baixar();
    int ProxParcelaID() const { return FProxParcelaID; }

    bool FNovo = false;
    bool FOrigemBoleto = false;
    bool FPodeVerOrigem = false;
    bool FPodeEditGrupo = false;

    QLabel *imgTipo;
    QWidget *pnAviso;
    QLabel *lbAviso;
    TznButton *btVerGrupo;
    QLabel *lbDescricao;
    QLineEdit *edtDescricao;
    QLabel *lbCliente;
    QLineEdit *edtCliente;
    TznButton *btOpenCliList;
    TznButton *btSelCliente;
    QLabel *lbValor;
    QLineEdit *cedValor;
    QLabel *lbVencimento;
    QLineEdit *edtVencimento;
    QLabel *lbConta;
    QComboBox *lkpConta;
    QLabel *lbPlanoConta;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    TznButton *btAddPlanConta;
    QLabel *lbCCusto;
    TkxDBExtLookupComboBox *lkpCCusto;
    TznButton *btAddCCusto;
    TznButton *btRateio;
    QLabel *lbFrequencia;
    QComboBox *lkpFrequencia;
    QLabel *lbParcela;
    QLineEdit *edtParcela;
    TznButton *btParcelar;
    QLabel *lbTipoDoc;
    QComboBox *lkpTipoDoc;
    QLabel *lbMeioPgto;
    QComboBox *lkpTipoPagamento;
    QLabel *lbNumeroDoc;
    QLineEdit *edtNumeroDoc;
    QLabel *lbNumero;
    QLineEdit *edtNumero;
    QCheckBox *chkBaixaAuto;
    QLabel *lbEmissao;
    QLineEdit *edtEmissao;
    QLabel *lbCompetencia;
    QLineEdit *edtCompetencia;
    QLabel *lbMulta;
    QLineEdit *cedMulta;
    QLabel *lbJuros;
    QLineEdit *cedJuros;
    QCheckBox *chkCalcMensal;
    QLabel *lbResponsavel;
    QComboBox *lkpResponsavel;
    QLabel *lbTitular;
    QLineEdit *edtTitular;
    QLabel *lbTipoPessoa;
    QComboBox *cbTipoPessoa;
    QLabel *lbCpfCnpj;
    QLineEdit *edtCpfCnpj;
    QLabel *lbBanco;
    QComboBox *lkpBanco;
    QLabel *lbAgencia;
    QLineEdit *edtAgencia;
    QLabel *lbNumConta;
    QLineEdit *edtNumConta;
    QLabel *lbObservacoes;
    QPlainTextEdit *mmObservacoes;
    QLabel *lbCotacao;
    TznButton *btCotacao;

    // The data page and the installment page (parents only).
    QTabWidget *pcDados;
    QWidget *tsDados;
    QWidget *tsParcelas;
    TznButton *btAddParcela;
    TznButton *btEditParcela;
    TznButton *btDelParcela;
    TznButton *btEmAberto;
    kit::GridView *grdParcelas;

    TznButton *btBaixar;
    TznButton *btOutros;
    QMenu *pmnOutros;
    QAction *AdicionarAnexo1;
    QAction *CancelarAgendamento1;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

    // The handlers, as the user's actions reach them.
    void btnSalvarClick();
    void btRateioClick();
    void btAddPlanContaClick();
    void btCotacaoClick();
    void AdicionarAnexo1Click();
    void CancelarAgendamento1Click();
    void btOpenCliListClick();
    void btSelClienteClick();
    void lkpContaChange();
    void lkpFrequenciaChange();
    void cbTipoPessoaChange();
    void btParcelarClick();
    void btVerGrupoClick();
    void btAddParcelaClick();
    void btEditParcelaClick();
    void btDelParcelaClick();
    void btEmAbertoClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void PreencherListas();
    void MascaraCpfCnpj();
    void MostrarCpfCnpj();
    bool Despesa() const;
    bool Cancelado() const;
    bool Pai() const;
    bool Parcela() const;
    TDataSet &ds() const;
    // Runs the caller's save; false (the error shown) when it failed.
    bool Gravar();
    // The payee is chosen only while no installment is settled.
    void AjustarCliente();

    void MostrarPaginaParcelas(bool aMostrar);
    void FiltrarParcelas();
    void AjustarBotoesParcela();

    TDialogosProgramacao::TGravar FGravar;
    int FProxParcelaID = -1;
    TDataSetModel *FModeloParcelas = nullptr;
};
