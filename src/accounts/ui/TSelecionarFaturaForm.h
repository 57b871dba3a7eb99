#pragma once
// "Escolher Fatura": the user picks one invoice of a card, for an entry or a payment. Any
// caller may open it, also over another dialog that lists invoices: the invoice view it
// borrows is put back as it was when it closes.

#include <QDate>
#include <QDialog>

class QLabel;
class QListWidget;
class TznButton;

class TSelecionarFaturaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelecionarFaturaForm(QWidget *parent = nullptr);
    ~TSelecionarFaturaForm() override;

    // The modal result (1 = chosen); FaturaId is -1 until a choice is confirmed. An empty
    // aDescricao shows "Escolha a Fatura que deseja utilizar:".
    static int SelecionarFatura(int aContaId, const QDate &aData, int &FaturaId, const QString &aDescricao,
                                bool SomenteAbertas);
    static int SelFaturaComVenc(int aContaId, const QDate &aData, int &FaturaId, QDate &Vencimento,
                                const QString &aDescricao, bool SomenteAbertas);

    void accept() override;
    void reject() override;

    QLabel *lbDescricao;
    QListWidget *lstFaturas;
    TznButton *btSelecionar;
    TznButton *btCancelar;

private:
    void carregar();

    int FContaId = -1;
    QDate FData;
    bool FSomenteAbertas = false;
    int FFaturaId = -1;
    QDate FVencimento;
    bool FViewAtiva = false;
    QVariant FViewCondicao;
};
