#pragma once
// A screen that wants to hear of new transactions registers with TLancamentoData.

class ILancObserver
{
public:
    virtual ~ILancObserver() = default;
    // The TipoLancamento (0 income, 1 expense, 2 transfer) of the transaction whose
    // new-transaction dialog has just closed, confirmed or cancelled, or of a card-invoice
    // payment (2).
    virtual void NovoLancamento(int Tipo) = 0;
};
