#pragma once
// Update steps of series 1.

#include "data/schema/TDBVersaoData.h"

class TDBVersao1Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
