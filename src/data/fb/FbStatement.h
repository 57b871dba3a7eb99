#pragma once
// A prepared statement with named parameters (":NAME", also ":OLD_NAME"), prepared once
// and executed many times. A SELECT opens a cursor read row by row with fetch(); the typed
// getters read the current row without building QVariants, so callers can store rows compactly.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>

namespace fb {

class Database;
class Transaction;

enum class ColumnType {
    SmallInt, Integer, BigInt, Float, Double, Numeric, Date, Time, Timestamp,
    Char, VarChar, TextBlob, BinaryBlob, Boolean, Unknown
};

struct Column
{
    QString name;      // alias when the SELECT gives one
    QString field;     // the table's own column name, empty for expressions
    QString relation;  // the table the column comes from
    ColumnType type = ColumnType::Unknown;
    int scale = 0;     // for Numeric: digits after the decimal mark
    int length = 0;    // for Char/VarChar: characters
    bool nullable = true;
};

class Statement
{
public:
    Statement(Database &db, Transaction &tr);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void prepare(const QString &sql);
    bool isPrepared() const;
    QString sql() const;
    bool isSelect() const;    // returns rows (SELECT or EXECUTE BLOCK/PROCEDURE with outputs)

    // Distinct parameter names (upper case) in order of first use.
    QStringList paramNames() const;
    bool hasParam(const QString &name) const;
    // Values keep until changed; a null QVariant binds NULL. Unknown names raise fb::Error.
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);  // index into paramNames()
    void clearParams();

    // Executes with the current parameters; a SELECT leaves its cursor open for fetch().
    void execute();
    bool fetch();         // moves to the next row; false at the end (and closes the cursor)
    void closeCursor();
    qint64 rowsAffected();  // insert/update/delete count of the last execute

    int columnCount() const;
    const Column &column(int i) const;
    int columnIndex(const QString &name) const;  // -1 when absent; case-insensitive

    bool isNull(int i) const;
    qint64 asInt64(int i) const;   // Numeric: rounded to a whole number
    int asInt(int i) const { return int(asInt64(i)); }
    double asDouble(int i) const;
    QString asString(int i) const;
    QDate asDate(int i) const;
    QTime asTime(int i) const;
    QDateTime asDateTime(int i) const;
    QByteArray asBytes(int i) const;  // blobs and text as raw bytes
    // CHAR and VARCHAR: the current row's bytes (ISO-8859-1, CHAR with its padding) where
    // they lie, valid until the next fetch; false for other types and for null.
    bool textBytes(int i, const char *&data, int &length) const;
    QVariant value(int i) const;      // natural type; null as an invalid QVariant

    // Convenience: execute and read every row as variants.
    QList<QVariantList> fetchAll();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Shortcuts for one-off statements.
QList<QVariantList> queryRows(Database &db, Transaction &tr, const QString &sql,
                              const QVariantMap &params = {});
QVariant queryValue(Database &db, Transaction &tr, const QString &sql,
                    const QVariantMap &params = {});
qint64 execSql(Database &db, Transaction &tr, const QString &sql, const QVariantMap &params = {});

} // namespace fb
