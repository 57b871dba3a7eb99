#pragma once
// "Favorecidos": the full payee editor over ClienteData's qrCliente and qrEnderecos: names
// and roles, person kind with its documents, contacts, addresses, default category, bank
// and Pix data, notes, the payee's recent transactions and attachments. "Salvar" runs the
// save checks and then the module's save; a failure keeps the editor open.

#include "app/ui/TCommonForm.h"
#include "contacts/TClienteData.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class TEditsDocumento;
class TDataSetModel;
class TkxDBExtLookupComboBox;
class TznButton;
namespace kit { class GridView; }

class TClienteForm : public TCommonForm
{
    Q_OBJECT
public:
    explicit TClienteForm(QWidget *parent = nullptr);
    ~TClienteForm() override;

    // The editor over qrCliente's current row; 1 when saved.
    static int ShowCliente(bool Novo, const TDialogosCliente::TGravar &aGravar = {});

    int GetRelID() override;
    QString GetTableName() override;
    void reject() override;

    void btnSalvarClick();
    void btAddEnderecoClick();
    void btEditEnderecoClick();
    void btDelEnderecoClick();
    void btAddPlanContaClick();
    void btAddAnexoClick();
    // Captions, second name edit and documents by the person kind.
    void AplicarTipoPessoa();

    bool FNovo = false;

    QLabel *lbNome;
    QLineEdit *edtNome;
    QLabel *lbRazaoSocial;
    QLineEdit *edtRazaoSocial;
    QLineEdit *edtEmpresa;
    QCheckBox *chkCliente;
    QCheckBox *chkFornecedor;
    QCheckBox *chkRepresentante;
    QCheckBox *chkTransportadora;
    QComboBox *cbTipoPessoa;
    QTabWidget *pcPaginas;
    QWidget *tsGeral;
    QWidget *tsDadosFinanceiros;
    QWidget *tsInfoAdicionais;
    QWidget *tsResumoFinanceiro;
    QLineEdit *edtTelefone;
    QLineEdit *edtCelular;
    QLineEdit *edtTelefoneOutro;
    QLineEdit *edtEmail;
    QLineEdit *edtWeb;
    QLineEdit *edtContato;
    QStackedWidget *pcDocumentos;
    QWidget *tsPJ;
    QWidget *tsPF;
    QLineEdit *edtCNPJ;
    QLineEdit *edtInscEstadual;
    QLineEdit *edtInscMunicipal;
    QLineEdit *edtInscSuframa;
    QLineEdit *edtCPF;
    QLineEdit *edtRG;
    QLineEdit *edtNascimento;
    QComboBox *cbSexo;
    QLineEdit *edtInscEstadualPF;
    QComboBox *cbTipoContribuinte;
    QComboBox *cbCategoria;
    QComboBox *cbPotencial;
    QCheckBox *chkInativo;
    kit::GridView *grdEnderecos;
    TznButton *btAddEndereco;
    TznButton *btEditEndereco;
    TznButton *btDelEndereco;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    TznButton *btAddPlanConta;
    QComboBox *cbBanco;
    QLineEdit *edtNumAgencia;
    QLineEdit *edtDigAgencia;
    QLineEdit *edtNumConta;
    QLineEdit *edtDigConta;
    QComboBox *cbSitCredito;
    QComboBox *cbPixTipo;
    QLineEdit *edtPixChave;
    QPlainTextEdit *mmInfoAddPed;
    QPlainTextEdit *mmObservacoes;
    kit::GridView *grdLancamentos;
    TznButton *btnSalvar;
    TznButton *btnCancelar;
    TznButton *btAddAnexo;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void verBotoesEndereco();
    QWidget *editDoCampo(const QString &aCampo);

    TDialogosCliente::TGravar FGravar;
    TEditsDocumento *FDocumentos;
    TDataSetModel *FLancamentos = nullptr;
};
