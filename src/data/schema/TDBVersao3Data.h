#pragma once
// Update steps of series 3.

#include "TDBVersaoData.h"

class TDBVersao3Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
