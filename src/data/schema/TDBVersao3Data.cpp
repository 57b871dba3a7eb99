#include "TDBVersao3Data.h"

QList<TUpdateStep> TDBVersao3Data::Steps() const
{
    return {};
}
