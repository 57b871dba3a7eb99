#pragma once
// Update steps of series 4, with the plain script that follows them.

#include "data/schema/TDBVersaoData.h"

class TDBVersao4Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
