#include "TDBVersao2Data.h"

QList<TUpdateStep> TDBVersao2Data::Steps() const
{
    return {};
}
