#pragma once
// The statement text layout: one transaction a line, no header, fields separated by the
// delimiter: date; description; amount[; document number].

#include "import/TImportacao.h"

class TImportacaoTxt : public TImportacao
{
    Q_OBJECT
public:
    using TImportacao::TImportacao;

    // True when the first line that is not blank starts with "OFXHEADER", or when the
    // first after an XML declaration starts with "<?OFX": the file is an OFX statement,
    // this reader gives no row and the consumer reads it as OFX.
    bool IsOfx() const override;
    static bool PareceOfx(const QStringList &aLinhas);

protected:
    void LerLinhas() override;
};
