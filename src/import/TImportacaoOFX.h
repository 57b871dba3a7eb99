#pragma once
// OFX and OFC statements into rows: the base reading (one decoding, one line list), then
// the tag reader over those lines, one row per transaction in file order.

#include "import/TImportacao.h"

class TImportacaoOFX : public TImportacao
{
    Q_OBJECT
public:
    using TImportacao::TImportacao;
    bool IsOfx() const override { return true; }

protected:
    void LerLinhas() override;
};

class TImportacaoOFC : public TImportacao
{
    Q_OBJECT
public:
    using TImportacao::TImportacao;

protected:
    void LerLinhas() override;
};
