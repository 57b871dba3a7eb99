#pragma once
// Named values of a query: its SQL parameters (":pLancId") and a macro query's macros.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TParam
{
public:
    explicit TParam(const QString &name, const QVariant &value = {}) : m_name(name), m_value(value) {}

    QString name() const { return m_name; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &v) { m_value = v; }
    bool isNull() const { return m_value.isNull() || !m_value.isValid(); }
    void clear() { m_value = QVariant(); }

    QString asString() const { return m_value.toString(); }
    int asInteger() const { return m_value.toInt(); }
    void setAsString(const QString &v) { m_value = v; }
    void setAsInteger(int v) { m_value = v; }
    void setAsLargeInt(qint64 v) { m_value = v; }
    void setAsFloat(double v) { m_value = v; }
    void setAsDate(const QDate &v) { m_value = v.isValid() ? QVariant(v) : QVariant(); }
    void setAsDateTime(const QDateTime &v) { m_value = v.isValid() ? QVariant(v) : QVariant(); }

private:
    QString m_name;
    QVariant m_value;
};

class TParams
{
public:
    int count() const { return int(m_items.size()); }
    TParam &operator[](int i) { return m_items[size_t(i)]; }
    const TParam &operator[](int i) const { return m_items[size_t(i)]; }
    TParam *findParam(const QString &name);
    const TParam *findParam(const QString &name) const;
    TParam &paramByName(const QString &name);  // raises for an unknown name
    TParam &createParam(const QString &name, const QVariant &value = {});
    QStringList names() const;
    void clear() { m_items.clear(); }
    // Keeps the parameters named, in that order, with the values they had.
    void resetNames(const QStringList &names);

    // ":NAME" parameter names of an SQL text (outside quotes and comments), in order of first use.
    static QStringList parseNames(const QString &sql);

private:
    std::vector<TParam> m_items;
};
