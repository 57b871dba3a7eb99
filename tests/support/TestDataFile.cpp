#include "TestDataFile.h"
#include "data/fb/FbDatabase.h"

#include <QFile>

TestDataFile::TestDataFile() : m_dir(QDir::tempPath() + QStringLiteral("/talvoro-test-XXXXXX")) {}

QString TestDataFile::path() const { return m_dir.filePath(QStringLiteral("talvoro-fin.zndb")); }

QString TestDataFile::templatePath() { return QStringLiteral(TALVORO_TEMPLATE_PATH); }

bool TestDataFile::templateExists() { return QFile::exists(templatePath()); }

bool TestDataFile::copyTemplate()
{
    if (!templateExists() || !QFile::copy(templatePath(), path()))
        return false;
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void TestDataFile::createEmpty()
{
    fb::Database db;
    db.create(path());
    db.detach();
}
