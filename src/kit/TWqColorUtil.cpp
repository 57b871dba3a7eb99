/*
 * Forwards colour lightening to LightenColor and hands out one shared, lazily built instance.
 */
#include "kit/TWqColorUtil.h"

#include "kit/znColors.h"

QColor TWqColorUtil::GetLightColor(const QColor &FromColor, int aValue) const
{
    return LightenColor(FromColor, aValue);
}

TWqColorUtil &WqColorUtil()
{
    static TWqColorUtil instance;
    return instance;
}
