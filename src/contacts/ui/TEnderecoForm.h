#pragma once
// "Endereço": edits one row of ClienteData's qrEnderecos in place, with the search box that
// fills street, district, CEP and city from the CEP lookup.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TCaixaBuscaEndereco;
class TznButton;

class TEnderecoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEnderecoForm(QWidget *parent = nullptr);
    ~TEnderecoForm() override;

    // The dialog over qrEnderecos's current row, or a new row of the payee when Novo; the
    // row is posted when confirmed and its changes dropped when not. True when confirmed.
    static bool MostrarEndereco(int aClienteId, bool Novo);

    // The search box's button: widens a collapsed box, else searches with its text.
    void BuscarClick();
    // Collapsed: only the button shows.
    bool BuscaRecolhida() const { return m_recolhida; }

    void done(int r) override;

    QComboBox *cbNome;
    QLineEdit *edtLogradouro;
    QLineEdit *edtNumero;
    QLineEdit *edtComplemento;
    QLineEdit *edtBairro;
    QComboBox *cbCidade;
    QLabel *lblUF;
    QLineEdit *edtCEP;
    QLineEdit *edtContato;
    QLineEdit *edtReferencia;
    QLineEdit *edtTelefone;
    TCaixaBuscaEndereco *pnBusca;
    QLineEdit *edtBusca;
    QToolButton *btBuscar;
    TznButton *btSalvar;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void recolherBusca(bool on);
    void mostrarUF();

    bool m_recolhida = false;
};
