#pragma once
// Update steps of series 6, with the plain script among them.

#include "data/schema/TDBVersaoData.h"

class TDBVersao6Data : public TDBVersaoData
{
public:
    QList<TUpdateStep> Steps() const override;
};
