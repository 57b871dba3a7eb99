#pragma once
// The collaborator editor (TIPO_CLIENTE 2) over ClienteData's qrCliente: name and job
// title, contacts and the address on the payee's row, personal documents, family and work
// data, bank and Pix data, and the collaborator's recent transactions, read through the
// shared recent-transactions query, which is handed back as it was found.

#include "contacts/TClienteData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TDataSetModel;
class TEditsDocumento;
class TznButton;
namespace kit { class GridView; }

class TColaboradorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TColaboradorForm(QWidget *parent = nullptr);
    ~TColaboradorForm() override;

    // The editor over qrCliente's current row; 1 when saved.
    static int ShowColaborador(bool Novo, const TDialogosCliente::TGravar &aGravar = {});

    void reject() override;
    void btnSalvarClick();
    // "Mudar Tipo": the menu's entry of that TIPO_CLIENTE.
    void MudarTipo(int aTipoCliente);

    bool FNovo = false;

    QLineEdit *edtNome;
    QComboBox *cbCargo;
    QLabel *lbTipo;
    TznButton *btMudarTipo;
    QMenu *pmnMudarTipo;
    QTabWidget *pcPaginas;
    QLineEdit *edtTelefone;
    QLineEdit *edtCelular;
    QLineEdit *edtTelefoneOutro;
    QLineEdit *edtEmail;
    QLineEdit *edtCEP;
    QLineEdit *edtEndereco;
    QLineEdit *edtNumero;
    QLineEdit *edtComplemento;
    QLineEdit *edtBairro;
    QComboBox *cbCidade;
    QLabel *lblUF;
    QCheckBox *chkInativo;
    QLineEdit *edtCPF;
    QLineEdit *edtRG;
    QLineEdit *edtNascimento;
    QComboBox *cbSexo;
    QCheckBox *chkPdvFav;
    QLineEdit *edtConjuge;
    QLineEdit *edtNascConjuge;
    QLineEdit *edtDependentes;
    QLineEdit *edtCTPS;
    QLineEdit *edtTitEleitoral;
    QLineEdit *edtPIS;
    QLineEdit *edtReservista;
    QLineEdit *edtMae;
    QLineEdit *edtPai;
    QComboBox *cbEstadoCivil;
    QLineEdit *edtNaturalidade;
    QLineEdit *edtNacionalidade;
    QLineEdit *edtAdmissao;
    QLineEdit *edtDemissao;
    QLineEdit *edtSalario;
    QComboBox *cbBanco;
    QLineEdit *edtNumAgencia;
    QLineEdit *edtDigAgencia;
    QLineEdit *edtNumConta;
    QLineEdit *edtDigConta;
    QComboBox *cbPixTipo;
    QLineEdit *edtPixChave;
    QPlainTextEdit *mmObservacoes;
    kit::GridView *grdLancamentos;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mostrarTipo();

    TDialogosCliente::TGravar FGravar;
    TEditsDocumento *FDocumentos;
    TDataSetModel *FLancamentos = nullptr;
    // The shared query was open before this editor (its tag 1) with that condition.
    bool FResAberto = false;
    QVariant FResCondicao;
    bool FResEmprestado = false;
};
