#pragma once
// The colour lightening as an overridable object; the splash window takes its colours
// through the one global instance.

#include <QColor>

class TWqColorUtil
{
public:
    virtual ~TWqColorUtil() = default;
    virtual QColor GetLightColor(const QColor &FromColor, int aValue) const;
};

// The global instance (made on first use, lives until the program ends).
TWqColorUtil &WqColorUtil();
