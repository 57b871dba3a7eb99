#pragma once
// "Fatura de Cartão de Crédito": one invoice's header and totals, its entries, and the
// payment of it by a transfer from another account or card. The dialog writes only the
// transfer (and the next invoice when the payment is credited there); what the payment does
// to the invoice's state is the caller's.

#include "accounts/TFaturaContaData.h"
#include "data/Money.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class TDataSet;
class TDataSetModel;
class TznButton;
namespace kit { class GridView; }

class TPagarFaturaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPagarFaturaForm(QWidget *parent = nullptr);
    ~TPagarFaturaForm() override;

    // The modal result; on 1 a payment was written: ValorPago and Data are its value and
    // date, ValorFatura the invoice's total as shown before it.
    static int VerFatura(int aFaturaID, Money &ValorFatura, Money &ValorPago, QDate &Data, bool Pagar, bool ComProj,
                         Money TotalProg);
    // The same dialog prefilled (a scheduled item settled as the payment); LancID is the
    // payment transfer's id on 1, else -1, and aPagamento, when given, the payment's values.
    static int AssociarPagFatura(int aFaturaID, int aContaPgtoId, const QDate &aData, Money aValor,
                                 const QString &aNumero, const QString &aDescricao, const QString &anObs, int &LancID,
                                 TPagamentoFatura *aPagamento = nullptr);

    // "Pagar esta fatura": from the entries to the payment page.
    void MostrarPagamento();
    // "Confirmar Pagamento".
    void ConfirmarPagamento();
    void reject() override;

    // Header.
    QLabel *lbConta;
    QLabel *lbTipo;
    QLabel *lbVencimento;
    QLabel *lbFechamento;
    QLabel *lbDespesas;
    QLabel *lbCreditos;
    QLabel *lbTotalCaption;
    QLabel *lbTotal;
    QLabel *lbAgendadosCaption;
    QLabel *lbAgendados;
    QStackedWidget *pgPaginas;
    // Entries page.
    QWidget *tsLancamentos;
    kit::GridView *tbvLancamentos;
    // Payment page.
    QWidget *tsPagamento;
    QComboBox *lkpContaPgto;
    QLineEdit *edtData;
    TznButton *btDataVenc;
    QComboBox *cbLancarPgto;
    QLineEdit *edtNumero;
    QLineEdit *edtHistorico;
    QLineEdit *edtValor;
    QPlainTextEdit *edtNotas;
    // Buttons.
    TznButton *btPagar;
    TznButton *btConfirmar;
    TznButton *btFechar;

    TDataSet *memPgto;

private:
    void carregar();
    void montarLancamentos();

    int FFaturaId = -1;
    bool Fpagar = false;
    bool FAssociar = false;
    int FContaPgtoId = -1;
    QDate FData;
    Money FValor;
    QString FNumero;
    QString FDescricao;
    QString FObs;
    bool FFatProj = false;
    Money FTotalProg;
    Money FValorPago;
    int FLancId = -1;
    // The card and the invoice as read.
    int FContaId = -1;
    QDate FVencimento;
    Money FTotalCompras;
    TDataSetModel *FModelLanc = nullptr;
};
