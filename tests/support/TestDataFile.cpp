/*
 * Makes Firebird data files for tests, either copied from the built template or created new, and
 * reads the scripts that this needs. Files made through an object live in its QTemporaryDir, which
 * removes the folder when the object is destroyed; copyTemplateSetUp writes where the caller says
 * instead.
 */
#include "TestDataFile.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"

#include <QFile>

TestDataFile::TestDataFile() : m_dir(QDir::tempPath() + QStringLiteral("/talvoro-test-XXXXXX")) {}

QString TestDataFile::path() const { return m_dir.filePath(QStringLiteral("talvoro-fin.zndb")); }

QString TestDataFile::templatePath() { return QStringLiteral(TALVORO_TEMPLATE_PATH); }

bool TestDataFile::templateExists() { return QFile::exists(templatePath()); }

bool TestDataFile::copyTemplate()
{
    if (!templateExists() || !QFile::copy(templatePath(), path()))
        return false;
    // QFile::copy carries the source's permissions over, so the copy of a read-only template has
    // to be made writable before use.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool TestDataFile::copyTemplateSetUp(const QString &aDestino)
{
    if (!templateExists() || !QFile::copy(templatePath(), aDestino))
        return false;
    QFile::setPermissions(aDestino, QFile::ReadOwner | QFile::WriteOwner);
    fb::Database db;
    db.attach(aDestino);
    {
        // The inner block ends the transaction's life before its database is detached.
        fb::Transaction tr(db);
        fb::execSql(db, tr, QStringLiteral("update CONFIG set PRIMEIRO_USO = 0"));
        tr.commit();
    }
    db.detach();
    return true;
}

void TestDataFile::createEmpty()
{
    fb::Database db;
    db.create(path());
    db.detach();
}

void TestDataFile::createBaseLayout(const QString &rowsSql)
{
    fb::ConnectParams fast;
    fast.forcedWrites = 0;
    fb::Database db;
    db.create(path(), fast);
    fb::Transaction tr(db);
    const QString layoutSql = readDbFile(QStringLiteral("base-layout.sql"));
    // readDbFile returns empty text for a file it cannot open, so emptiness is the sign of a
    // missing layout here.
    if (layoutSql.isEmpty())
        throw std::runtime_error("db/base-layout.sql not found");
    SqlScript::Execute(db, tr, layoutSql);
    SqlScript::Execute(db, tr, rowsSql);
}

QString TestDataFile::readDbFile(const QString &name)
{
    QFile f(QStringLiteral(TALVORO_DB_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
