/*
 * Parses an INI file into an ordered list of sections and lines, lets callers read and change it
 * in memory, and writes the text back on updateFile. Lines without a key keep their raw text, so
 * comments and blank lines survive a rewrite, while lines with a key are composed again from key
 * and value. The free functions wrap this for single values: each loads the file, and the writers
 * save it before returning. A MemIniFile changed directly keeps its changes in memory until
 * updateFile is called.
 */
#include "base/znMemIniFileUtils.h"
#include "data/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

MemIniFile::MemIniFile(const QString &fileName) : m_fileName(fileName)
{
    // The nameless section is present even when the file cannot be opened; the searches start at
    // index 1 and rely on it being at index 0.
    m_sections.append(Section());
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = TextFile::splitLines(TextFile::decode(file.readAll()));
    Section *current = &m_sections.first();
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A section header that appears twice continues the first section, so its lines are
            // merged there when the file is written.
            current = findSection(name);
            if (!current) {
                m_sections.append(Section{name, {}});
                // The pointer is taken again after the append, which may move the list's elements
                // and leave older pointers dangling.
                current = &m_sections.last();
            }
            continue;
        }
        Line entry;
        entry.raw = rawLine;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line such as "=x" has its sign at position 0 and stays raw text, so a parsed key is
        // never empty. Only the first sign splits: "a=b=c" gives key "a" and value "b=c".
        if (eq > 0 && !line.startsWith(QLatin1Char(';'))) {
            entry.key = line.left(eq).trimmed();
            entry.value = line.mid(eq + 1).trimmed();
            // A repeated key: the first one counts, as the original platform reads it.
            if (findKey(*current, entry.key) >= 0)
                continue;
        }
        current->lines.append(entry);
    }
}

MemIniFile::Section *MemIniFile::findSection(const QString &name)
{
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_sections[i];
    return nullptr;
}

const MemIniFile::Section *MemIniFile::findSection(const QString &name) const
{
    // The other overload only searches, so the cast lets both share one loop.
    return const_cast<MemIniFile *>(this)->findSection(name);
}

qsizetype MemIniFile::findKey(const Section &s, const QString &key)
{
    for (qsizetype i = 0; i < s.lines.size(); ++i)
        if (!s.lines[i].key.isEmpty() && s.lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool MemIniFile::sectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool MemIniFile::valueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findKey(*s, key) >= 0;
}

QString MemIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    if (!s)
        return defaultValue;
    const qsizetype i = findKey(*s, key);
    return i < 0 ? defaultValue : s->lines[i].value;
}

void MemIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    const qsizetype i = findKey(*s, key);
    if (i >= 0) {
        // Only the value changes; the line keeps its place and the key its spelling.
        s->lines[i].value = value;
        return;
    }
    // New keys go after the section's last key, before trailing blank lines.
    qsizetype at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].raw.trimmed().isEmpty())
        --at;
    // With lines "a=1", blank, blank, the loop above stops at 1 and the new key lands right after
    // "a=1". The raw text can stay empty because updateFile ignores it for lines with a key.
    s->lines.insert(at, Line{key, value, QString()});
}

void MemIniFile::deleteKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        const qsizetype i = findKey(*s, key);
        if (i >= 0)
            s->lines.removeAt(i);
    }
}

void MemIniFile::eraseSection(const QString &section)
{
    // Starting at 1 keeps the nameless section from being erased, even for an empty name.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return;
        }
}

QStringList MemIniFile::sectionNames() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        names << m_sections[i].name;
    return names;
}

QStringList MemIniFile::keyNames(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                names << l.key;
    return names;
}

bool MemIniFile::updateFile() const
{
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        if (i > 0)
            text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Line &l : s.lines)
            text += (l.key.isEmpty() ? l.raw : l.key + QLatin1Char('=') + l.value) + QLatin1Char('\n');
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old content. Commit also reports an earlier write error, which is why the
    // result of write is not tested.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// "$1F" gives 31, and "$FFFFFFFF" gives -1 because the hex digits are read as unsigned and then
// converted. A sign or blank after "$" sends the text to the decimal branch, which refuses it. A
// decimal beyond the int range, such as 2147483648, gives no value.
std::optional<int> IniTextToInt(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    if (t.startsWith(QLatin1Char('$')) && t.size() > 1 && !t.at(1).isSpace() && t.at(1) != QLatin1Char('-')
        && t.at(1) != QLatin1Char('+'))
        value = int(t.mid(1).toUInt(&ok, 16));
    else
        value = t.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QVariant ReadIniValue(const QString &aFileName, const QString &aSection, const QString &aKey,
                      const QVariant &aDefault)
{
    // The default passes through text, so the result holds a string even when the default was a
    // number.
    return MemIniFile(aFileName).readString(aSection, aKey, aDefault.toString());
}

bool WriteIniValue(const QString &aFileName, const QString &aSection, const QString &aKey,
                   const QVariant &aValue)
{
    MemIniFile ini(aFileName);
    ini.writeString(aSection, aKey, aValue.toString());
    return ini.updateFile();
}

int ReadIniInteger(const QString &aFileName, const QString &aSection, const QString &aKey, int aDefault)
{
    // A missing key is read as empty text, which is not a number, so it reaches the default by the
    // same path as a malformed value.
    return IniTextToInt(ReadIniString(aFileName, aSection, aKey, QString())).value_or(aDefault);
}

bool WriteIniInteger(const QString &aFileName, const QString &aSection, const QString &aKey, int aValue)
{
    return WriteIniValue(aFileName, aSection, aKey, QString::number(aValue));
}

QString ReadIniString(const QString &aFileName, const QString &aSection, const QString &aKey,
                      const QString &aDefault)
{
    return MemIniFile(aFileName).readString(aSection, aKey, aDefault);
}

bool WriteIniString(const QString &aFileName, const QString &aSection, const QString &aKey,
                    const QString &aValue)
{
    return WriteIniValue(aFileName, aSection, aKey, aValue);
}
