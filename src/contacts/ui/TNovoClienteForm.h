#pragma once
// "Novo Favorecido": the simple payee editor for a new payee: person kind buttons, names,
// contacts, the documents when asked for, one address with the CEP search box, and "Mais
// detalhes..." to go on in the full editor. No required-field checks run here.

#include "contacts/TClienteData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCaixaBuscaEndereco;
class TEditsDocumento;
class TznButton;

class TNovoClienteForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNovoClienteForm(QWidget *parent = nullptr);
    ~TNovoClienteForm() override;

    // The editor over qrCliente's current row, with the document fields when ExibirDocs;
    // 1 when saved.
    static int ShowCliente(bool Novo, bool ExibirDocs, const TDialogosCliente::TGravar &aGravar = {});

    void reject() override;

    // A kind button: 0 individual, 1 company.
    void MudarTipoPessoa(int aTipo);
    void btnSalvarClick();
    void btMaisDetalhesClick();
    void BuscarClick();

    bool FNovo = false;
    bool FExibirDocs = false;

    QLabel *lbTipo;
    TznButton *btEmpresa;
    TznButton *btPessoaFisica;
    QLabel *lbNome;
    QLineEdit *edtNome;
    QLabel *lbRazaoSocial;
    QLineEdit *edtRazaoSocial;
    QLineEdit *edtEmail;
    QLineEdit *edtTelefone;
    QLineEdit *edtCelular;
    QPlainTextEdit *mmObservacoes;
    QComboBox *cbTipoContribuinte;
    QWidget *pnDocsPJ;
    QLineEdit *edtCNPJ;
    QLineEdit *edtInscEstadual;
    QLineEdit *edtInscMunicipal;
    QWidget *pnDocsPF;
    QLineEdit *edtCPF;
    QLineEdit *edtInscEstadualPF;
    QComboBox *cbSexo;
    QLineEdit *edtLogradouro;
    QLineEdit *edtNumero;
    QLineEdit *edtComplemento;
    QLineEdit *edtBairro;
    QComboBox *cbCidade;
    QLabel *lblUF;
    QLineEdit *edtCEP;
    TCaixaBuscaEndereco *pnBusca;
    TznButton *btnSalvar;
    TznButton *btnCancelar;
    TznButton *btMaisDetalhes;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool empresa() const;
    // Buttons, name edits and documents by the person kind and ExibirDocs.
    void AplicarDocumentos();
    QWidget *editDoCampo(const QString &aCampo);

    TDialogosCliente::TGravar FGravar;
    TEditsDocumento *FDocumentos;
};
