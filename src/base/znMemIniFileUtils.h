#pragma once
// INI files read whole into memory and written back whole, with sections and keys matched
// without regard to letter case (as the files' original platform does). Values are kept
// exactly as written: no quoting, no escapes.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class MemIniFile
{
public:
    // Reads the file; a missing or unreadable file gives an empty one.
    explicit MemIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // An existing section or key keeps the spelling it has in the file.
    void writeString(const QString &section, const QString &key, const QString &value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    // Writes the whole file (its folder is made when missing); false when it cannot.
    bool updateFile() const;

private:
    struct Line
    {
        QString key;     // empty for a line that holds no key (comment, blank, stray text)
        QString value;
        QString raw;
    };
    struct Section
    {
        QString name;
        QList<Line> lines;
    };
    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    static qsizetype findKey(const Section &s, const QString &key);

    QString m_fileName;
    QList<Section> m_sections;  // the first one, nameless, holds lines before any section
};

// The machine-wide settings file's routines: each opens the file anew; writes save at once
// and return false when the file cannot be written.
QVariant ReadIniValue(const QString &aFileName, const QString &aSection, const QString &aKey,
                      const QVariant &aDefault);
bool WriteIniValue(const QString &aFileName, const QString &aSection, const QString &aKey,
                   const QVariant &aValue);
// A missing key, or a stored text that is not a whole number, gives the default.
int ReadIniInteger(const QString &aFileName, const QString &aSection, const QString &aKey,
                                  int aDefault);
bool WriteIniInteger(const QString &aFileName, const QString &aSection, const QString &aKey, int aValue);
QString ReadIniString(const QString &aFileName, const QString &aSection, const QString &aKey,
                      const QString &aDefault);
bool WriteIniString(const QString &aFileName, const QString &aSection, const QString &aKey,
                    const QString &aValue);

// A whole number as INI files hold it: decimal with an optional sign, or "$" and hex digits.
std::optional<int> IniTextToInt(const QString &text);
