#pragma once
// The printed receipt: number and amount, who paid, the amount in words, what for, the
// issuer with document and address, the place and date, the signature line, and the print
// moment with the product's title. It prints the receipt as it stands when asked (the
// dialog may still be editing it), on the report base's page header without its footer.

#include "reports/ui/TQrModelReport.h"

class TDataSet;
class TdxfmPreviewWdxBar;

class TReciboRelQR : public TQrModelReport
{
    Q_OBJECT
public:
    // The receipt of aRecibos' active row.
    explicit TReciboRelQR(const TDataSet &aRecibos, QObject *parent = nullptr);

    // The current receipt of TReciboData.qrRecibos in the print dialog, which owns the
    // report from then on.
    static TdxfmPreviewWdxBar *ImprimirRel();

    struct Dados
    {
        int Numero = 0;
        double Valor = 0;
        QString Favorecido, ValorStr, Descricao, EmitenteNome, EmitenteCNPJ, EmitenteEndereco, DataStr;
    };
    Dados Recibo;

private:
    void montarBandas();
};
