#pragma once
// Update steps of series 1.

#include "TDBVersaoData.h"

class TDBVersao1Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
