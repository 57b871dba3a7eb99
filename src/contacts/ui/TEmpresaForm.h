#pragma once
// "Meus Dados": the owner's record (EmpresaData's qrEmpresa) edited in place: person kind
// with its documents, contacts, address with the CEP search box, and the logo.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TCaixaBuscaEndereco;
class TznButton;

class TEmpresaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEmpresaForm(QWidget *parent = nullptr);
    ~TEmpresaForm() override;

    // The dialog over qrEmpresa's current row; its modal result (1 when saved). The row is
    // posted when confirmed; EditarEmpresa writes or drops it.
    static int ShowEmpresa(bool ShowNFEInfo);

    // The search box's button or Enter: the CEP lookup with the box's text.
    void BuscarClick();
    // "Carregar..." and "Limpar" of the logo.
    void CarregarLogo();
    void LimparLogo();
    // The logo's picture shows.
    bool TemImagem() const;

    void done(int r) override;

    QLabel *lblNome;
    QLineEdit *edtNome;
    QComboBox *cbTipo;
    QLineEdit *edtANTT;
    QComboBox *cbRamo;
    QStackedWidget *pcDocumentos;
    QWidget *tsPF;
    QWidget *tsPJ;
    QLineEdit *edtCPF;
    QLineEdit *edtNascimento;
    QComboBox *cbSexo;
    QLineEdit *edtInscEstadualPF;
    QLineEdit *edtCNPJ;
    QLineEdit *edtInscEstadual;
    QLineEdit *edtInscMunicipal;
    QTabWidget *pcPaginas;
    QLineEdit *edtEmail;
    QLineEdit *edtWeb;
    QLineEdit *edtTelefone;
    QLineEdit *edtCelular;
    QLineEdit *edtFax;
    QLineEdit *edtContato;
    TCaixaBuscaEndereco *pnBusca;
    QLineEdit *edtBusca;
    QToolButton *btBuscar;
    QLineEdit *edtCEP;
    QLineEdit *edtEndereco;
    QLineEdit *edtNumero;
    QLineEdit *edtComplemento;
    QLineEdit *edtBairro;
    QComboBox *cbCidade;
    QLabel *lblUF;
    QLabel *imgLogo;
    TznButton *btCarregar;
    TznButton *btLimpar;
    TznButton *btSalvar;
    TznButton *btCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Labels and document page by the person kind.
    void mostrarTipo();
    void mostrarUF();
    void mostrarLogo();
};
