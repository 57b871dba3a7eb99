#pragma once
// The receipts of a transaction belong to the reports subsystem, which sits above this
// library: when its receipts module is created it registers here the receipts query and
// the receipt dialog that the transaction editors open and the saves write.

#include "data/Money.h"

#include <QDate>
#include <QString>
#include <functional>

class TIBQuery;

struct TReciboLancamento
{
    // RECIBO rows of one transaction (parameter "pLancId"), cached updates.
    TIBQuery *qrRecibos = nullptr;
    // TReciboData.ExibirRecibo: prepares the transaction's receipt when it has none and shows it.
    std::function<void(Money aValor, const QDate &aData, const QString &aFavorecido, const QString &aEnderecoFav,
                       const QString &aCPF, const QString &aDescricao, int aLancId, bool Inverter)>
        ExibirRecibo;
};

// Registers (or, with an empty value, removes) the receipts module's pieces.
void RegistrarReciboLancamento(const TReciboLancamento &aRecibo);
const TReciboLancamento &ReciboLancamento();
