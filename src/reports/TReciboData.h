#pragma once
// The data module of receipts (table RECIBO): the receipt of the transaction an editor shows,
// prepared from the transaction and the company's record when it has none, edited in the
// receipt dialog and written with the transaction when its editor saves. For an income the
// company issues the receipt to the payee; for an expense (Inverter) the payee issues it to
// the company.

#include "data/Money.h"
#include "data/TUpdateSQL.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class TIBQuery;

// The receipt dialog, installed by the screen tier (tests install stand-ins): edits the
// current row of qrRecibos and returns the modal result (1 OK, 2 cancelled). A missing
// dialog counts as cancelled.
struct TDialogosRecibo
{
    std::function<int()> ShowRecibo;
};

class TReciboData : public QObject
{
    Q_OBJECT
public:
    explicit TReciboData(QObject *parent = nullptr);
    ~TReciboData() override;

    // The caller opened qrRecibos on the transaction. Without a receipt there, NovoRecibo;
    // otherwise the dialog on the existing one, whose changes a cancel undoes. Nothing is
    // written here. The dialog's result.
    int ExibirRecibo(Money aValor, const QDate &aData, const QString &aFavorecido, const QString &aEnderecoFav,
                     const QString &aCPF, const QString &aDescricao, int aLancId, bool Inverter);
    // Appends and fills a receipt and shows it; a cancel leaves no receipt.
    int NovoRecibo(Money aValor, const QDate &aData, const QString &aFavorecido, const QString &aEnderecoFav,
                   const QString &aCPF, const QString &aDescricao, int aLancId, bool Inverter);

    // Closes qrRecibos and opens it on the transaction's receipts.
    void AbrirRecibos(int aLancId);

    // "Curitiba, 5 de Março de 2024": the place, the day without leading zero, the month's
    // name and the year; empty without a date.
    static QString DataPorExtenso(const QString &aCidade, const QDate &aData);
    // A CPF of 11 digits in its mask, a CNPJ of 14 characters in its own, anything else as
    // given.
    static QString FormatarDocumento(const QString &aDocumento);

    static void SetDialogos(const TDialogosRecibo &aDialogos);
    static const TDialogosRecibo &Dialogos();

    // The receipts of one transaction (parameter pLancId), cached; calculated ValorStr and
    // DataStr.
    TIBQuery *qrRecibos;
    TUpdateSQL updRecibos;

private:
    int mostrar();
};

// The one global instance (set while a TReciboData exists).
extern TReciboData *ReciboData;
