#pragma once
// The extended statement: the statement's rows without number and C/D, and under each row
// its category and cost centre (or "<Transferência>", "(rateio...)") and its note.

#include "reports/ui/TExtratoRelQR.h"

class TExtratoExRelQR : public TExtratoRelQR
{
    Q_OBJECT
public:
    explicit TExtratoExRelQR(QObject *parent = nullptr);

    static TdxfmPreviewWdxBar *ImprimirRel(const QString &aFiltro);
};
