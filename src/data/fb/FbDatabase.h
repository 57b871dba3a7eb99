#pragma once
// One attachment to a Firebird database: a local path opens the file in embedded mode,
// "host:path" goes through a server. Text is ISO-8859-1 (lc_ctype), dialect 3.

#include <QString>
#include <QStringList>

namespace Firebird {
class IAttachment;
}

namespace fb {

struct ConnectParams
{
    QString user = QStringLiteral("SYSDBA");
    QString password;                       // not needed in embedded mode
    QString charset = QStringLiteral("ISO8859_1");
    // Sets the file's forced-writes flag when attaching or creating (-1 leaves it as is).
    // Off, commits do not wait for the disk: only for files built by tools and tests.
    int forcedWrites = -1;
};

class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void attach(const QString &path, const ConnectParams &params = {});
    // Creates a new dialect-3 database (fails if the file exists) and stays attached to it.
    void create(const QString &path, const ConnectParams &params = {}, int pageSize = 8192);
    void detach();
    bool isAttached() const { return m_att != nullptr; }
    QString path() const { return m_path; }

    // Runs one statement outside any user transaction (DDL, CREATE/ALTER of anything) and commits.
    void executeImmediate(const QString &sql);

    // Catalogue questions, each in a read-only transaction of its own.
    QStringList tableNames(bool withSystem = false);      // upper case, views excluded
    QStringList viewNames();
    QStringList fieldNames(const QString &table);         // in column order
    QStringList generatorNames(bool withSystem = false);  // ordered by name
    QStringList domainNames(bool withSystem = false);
    QString engineVersion();                               // "3.0.11"

    Firebird::IAttachment *attachment() const { return m_att; }

private:
    void open(const QString &path, const QByteArray &dpb, bool create);

    Firebird::IAttachment *m_att = nullptr;
    QString m_path;
};

// The client library shuts its engine down by itself on SIGINT and SIGTERM, leaving the
// program with dead attachments. After this call it leaves those signals to the program.
void leaveSignalsToProgram();

} // namespace fb
