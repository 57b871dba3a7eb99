#pragma once
// Update steps of series 3.

#include "data/schema/TDBVersaoData.h"

class TDBVersao3Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;

    // After step 3.0.4: the installments of each installment expense (TIPO_ORIGEM 6,
    // linked by ORIGEM_ID) get their number and count and fall a month apart from the
    // first one's date; each keeps its old date in its notes.
    static void RenumerarParcelas();
};
