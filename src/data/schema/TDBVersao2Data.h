#pragma once
// Update steps of series 2.

#include "data/schema/TDBVersaoData.h"

class TDBVersao2Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
