#pragma once
// The printed account statement: the transactions the accounts screen lists, with the
// previous balance on the first page, each row's credit or debit and running balance, its
// note under it, and a summary of the account (totals, balance, limit, available amount).
// The page header names the account, its currency and the period.

#include "reports/ui/TQrModelReport.h"

class TExtratoRelDados;
class TdxfmPreviewWdxBar;

class TExtratoRelQR : public TQrModelReport
{
    Q_OBJECT
public:
    explicit TExtratoRelQR(QObject *parent = nullptr);

    // The statement of the transaction list as it is filtered now, with aFiltro (the
    // period's text) in the page header, in the print dialog, which owns it from then on.
    static TdxfmPreviewWdxBar *ImprimirRel(const QString &aFiltro);

    TExtratoRelDados *Dados;
    QString Filtro;

protected:
    TExtratoRelQR(bool Estendido, QObject *parent);
    // Opens the report on the list and hands it to the print dialog (freed if that fails).
    static TdxfmPreviewWdxBar *imprimir(TExtratoRelQR *aRelatorio, const QString &aFiltro);

private:
    void montarBandas();
};
