/*
 * Gives series 1 an empty step list, so it changes nothing.
 */
#include "TDBVersao1Data.h"

QList<TUpdateStep> TDBVersao1Data::Steps() const
{
    return {};
}
