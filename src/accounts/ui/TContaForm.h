/*
 * Declares a modal dialog for one account that shows only the inputs which fit its kind. Callers
 * enter through the static ShowConta and get back the modal result. The widgets are public
 * members, so code outside the class can read and fill them directly, while the private members
 * hold the state of the dialog's run and pointers to two helper objects.
 */
#pragma once
// The account details: name, type, currency, the page of the account's kind, contacts,
// notes and display options, on the current row of the account query.

#include "app/ui/TCommonForm.h"
#include "data/Money.h"

// Forward declarations are enough here because the header holds these types by pointer; a source
// that uses their members has to include their own headers.
class ContaCampos;
class ContaLookups;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QWidget;
class TMoneyEdit;
class TznButton;

class TContaForm : public TCommonForm
{
    Q_OBJECT
public:
    explicit TContaForm(QWidget *parent = nullptr);
    ~TContaForm() override;

    // Returns the modal result (1 = "Salvar").
    static int ShowConta(bool Nova);

    void reject() override;
    int GetRelID() override;
    QString GetTableName() override;

    QLabel *lbNome;
    QLineEdit *edtNome;
    QLabel *lbTipo;
    QComboBox *cbTipo;
    QLabel *lbMoeda;
    QComboBox *cbMoeda;
    QLabel *lbSaldoCaption;
    QLabel *lbSaldo;
    TznButton *btAjustarSaldo;

    // The stack shows one page at a time: tsCC, tsCred or tsDin, each followed here by its own
    // inputs.
    QStackedWidget *pcTipos;
    QWidget *tsCC;
    QComboBox *cbBancoCC;
    QLineEdit *edtAgencia;
    QLineEdit *edtDigAgencia;
    QLineEdit *edtConta;
    QLineEdit *edtDigConta;
    TMoneyEdit *edtLimiteCC;
    QDateEdit *edtVencLimite;
    QWidget *tsCred;
    TMoneyEdit *edtLimiteTotal;
    QComboBox *cbDiaVencimento;
    QComboBox *cbMelhorDia;
    QComboBox *cbBancoCred;
    QComboBox *cbContaPgto;
    QComboBox *cbPagarFatura;
    QComboBox *cbBandeira;
    QComboBox *cbAssociarFat;
    QWidget *tsDin;
    QComboBox *cbBancoDin;

    QLineEdit *edtContato;
    QLineEdit *edtTelefone;
    QLineEdit *edtCelular;
    QLineEdit *edtOutro;
    QLineEdit *edtFax;
    QLineEdit *edtMail;
    QLineEdit *edtWeb;
    QPlainTextEdit *memNotas;
    QCheckBox *chkOcultarListas;
    QCheckBox *chkOcultarResFin;
    QCheckBox *chkOcultarProjecao;
    QCheckBox *chkNaoSomarSaldo;
    QCheckBox *chkEncerrada;

    TznButton *btAdicionarAnexo;
    TznButton *btSalvar;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepararTipo();
    void atualizarSaldo();
    void ajustarSaldo();
    bool validar();

    bool FNovo = false;
    int FTipoConta = 0;
    Money FSaldo;
    bool FResized = false;
    bool FMostrado = false;
    bool FAbriuViewConta = false;
    // These two pointers have no initial value in the class, so the constructor must set them
    // before a method uses them.
    ContaLookups *m_lookups;
    ContaCampos *m_campos;
};
