#pragma once
// Internal to the Firebird layer: the client's object interface, status checks and value
// encodings.

#include "data/fb/FbError.h"
#include <ibase.h>
#include <firebird/Interface.h>
#include <QDate>
#include <QDateTime>

namespace fb::detail {

Firebird::IMaster *master();

// Raises fb::Error with Firebird's text when the status vector holds an error.
Error makeError(const intptr_t *status);

// One status object, reused call after call (getting a fresh one costs an allocation).
class Status
{
public:
    Status() : m_raw(master()->getStatus()), m_wrapper(m_raw) {}
    ~Status() { m_raw->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    // Cleared, for the next call.
    Firebird::CheckStatusWrapper *operator()()
    {
        m_wrapper.init();
        return &m_wrapper;
    }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    Error error() const { return makeError(m_wrapper.getErrors()); }
    void check() const
    {
        if (failed())
            throw error();
    }

private:
    Firebird::IStatus *m_raw;
    Firebird::CheckStatusWrapper m_wrapper;
};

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
