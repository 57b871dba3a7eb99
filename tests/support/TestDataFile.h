#pragma once
// A data file of the test's own in a private temporary folder, so tests run in
// parallel without sharing Firebird state.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class TestDataFile
{
public:
    TestDataFile();

    QString folder() const { return m_dir.path(); }
    QString path() const;          // <folder>/talvoro-fin.zndb (not created yet)

    // The template the build produces (build/bin/talvoro-fin.zndb).
    static QString templatePath();
    static bool templateExists();
    // Copies the template to path(); false when there is no template.
    bool copyTemplate();
    // Copies the template to aDestino as a data file that has met the first-use wizard
    // (CONFIG.PRIMEIRO_USO 0), for tests of the started program that are not about it.
    static bool copyTemplateSetUp(const QString &aDestino);
    // Creates a new empty dialect-3 ISO8859_1 database at path().
    void createEmpty();
    // Creates path() in the base layout that exists before the first update step, with the
    // given rows; forced writes off, since the update run commits after every statement.
    void createBaseLayout(const QString &rowsSql);

    // A file of db/ (base layout, seed script) as text; empty when missing.
    static QString readDbFile(const QString &name);

private:
    QTemporaryDir m_dir;
};
