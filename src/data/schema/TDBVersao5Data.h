#pragma once
// Update steps of series 5, with the plain scripts among them.

#include "data/schema/TDBVersaoData.h"

class TDBVersao5Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
