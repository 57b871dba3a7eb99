#pragma once
// Internal to the Firebird layer: status-vector checks and value encodings.

#include "FbError.h"
#include <ibase.h>
#include <QDate>
#include <QDateTime>

static_assert(sizeof(isc_db_handle) == sizeof(unsigned int), "handle size");

namespace fb::detail {

// Raises fb::Error with Firebird's text when the status vector holds an error.
void check(const ISC_STATUS *status);
Error makeError(const ISC_STATUS *status);

inline const QDate &baseDate()
{
    static const QDate base(1858, 11, 17);  // day 0 of Firebird's date encoding
    return base;
}
inline ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(baseDate().daysTo(d)); }
inline QDate decodeDate(ISC_DATE d) { return baseDate().addDays(d); }
inline ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
inline QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

} // namespace fb::detail
