#pragma once
// "Lançamento": enters a new income or expense or edits one, in place on the current row
// of the transactions module's edit query, with its split lines, receipt and attachments.

#include "accounts/TLancamentoData.h"
#include "app/ui/TCommonForm.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QComboBox;
class TkxDBExtLookupComboBox;
class TznButton;

class TLancamentoForm : public TCommonForm
{
    Q_OBJECT
public:
    explicit TLancamentoForm(QWidget *parent = nullptr);
    ~TLancamentoForm() override;

    // Shows the dialog on qrLancamentos' current row (split lines open on the same entry);
    // 1 when saved. aGravar, when given, writes the entry on confirmation; a failure is
    // shown and the dialog stays open with everything typed.
    static int ShowLancamento(bool Novo, bool ExibirConta, const TLancamentoData::TGravar &aGravar = {});

    int GetRelID() override;
    QString GetTableName() override;
    void reject() override;

    bool FNovo = false;
    bool FExibirConta = false;
    bool FReiniciarTab = false;

    QLabel *imgTipo;
    QLabel *lbConta;
    QComboBox *lkpConta;
    QLabel *lbFatura;
    QComboBox *lkpFatura;
    QLabel *lbDescricao;
    QLineEdit *edtDescricao;
    QLabel *lbCliente;
    QLineEdit *edtCliente;
    TznButton *btOpenCliList;
    TznButton *btSelCliente;
    QLabel *lbData;
    QLineEdit *edtData;
    QLabel *lbValor;
    QLineEdit *cedValor;
    QLabel *lbPlanoConta;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    TznButton *btAddPlanConta;
    QLabel *lbCCusto;
    TkxDBExtLookupComboBox *lkpCCusto;
    TznButton *btAddCCusto;
    TznButton *btRateio;
    QLabel *lbNumero;
    QLineEdit *edtNumero;
    QLabel *lbCompetencia;
    QLineEdit *edtCompetencia;
    QLabel *lbObservacoes;
    QPlainTextEdit *mmObservacoes;
    QLabel *lbCompensacao;
    QLineEdit *edtCompensacao;
    QLabel *imgStatus;
    QLabel *imgReconciliado;
    QLabel *lbCotacao;
    TznButton *btCotacao;

    QWidget *pnDocOrigem;
    QLabel *lbDocOrigem;
    QLabel *lbTipoDoc;
    QLabel *lbNumeroDoc;
    QLabel *lbMeioPgto;
    QLabel *lbNumeroProg;
    QLabel *lbEmissao;
    QLabel *lbVencimento;
    QLabel *lbValorOriginal;
    QLabel *lbJuros;
    QLabel *lbMulta;
    QLabel *lbDescontos;
    QLabel *lbResponsavel;

    TznButton *btnSalvar;
    TznButton *btnCancelar;
    TznButton *btnRecibo;
    TznButton *btMudarTipo;
    TznButton *btMudarTipoMenu;
    QMenu *pmnMudarTipo;
    QAction *MudarParaReceita1;
    QAction *MudarParaDespesa1;
    QAction *Mudarparatransferncia1;
    TznButton *btAddAnexo;

    // The handlers, as the user's actions reach them.
    void lkpContaExit();
    void edtDataPropertiesEditValueChanged();
    void btnSalvarClick();
    void btRateioClick();
    void btMudarTipoClick();
    void Mudarparatransferncia1Click();
    void btAddPlanContaClick();
    void btCotacaoClick();
    void btAddAnexoClick();
    void btnReciboClick();
    void btOpenCliListClick();
    void btSelClienteClick2();
    void ChecarCliente();
    // The validation of the save button; false when it refused (the message was shown).
    bool ValidarLancamento();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The editor of an entry that settled several schedules changes these.
    virtual void FormShow();
    virtual void VerCotacao();
    // The payee check also runs when the dialog opens.
    bool FChecarClienteAoAbrir = true;
    TLancamentoData::TGravar FGravar;

private:
    void VerTipo();
    void VerRateio();
    void PreencherContas();
    void PreencherFaturas();
    bool Despesa() const;
    bool TemRateio() const;
    TDataSet &ds() const;
    void MudarTipo(int aNovoTipo);

    QVariant FDataOriginal;
    int FContaFaturas = -1;
};
