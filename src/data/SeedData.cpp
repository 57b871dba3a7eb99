/*
 * Turns CSV files into parameterised inserts. Load() and LoadTable() both read the whole file with
 * ReadCsv(), which cuts records with nextRecord(), and then hand the table to loadRows();
 * LoadTable() first builds the insert from the header. The file is fully parsed before the
 * statement is prepared, so a malformed record fails before any row goes in. The folder override
 * is one setting for the whole process and applies to relative names.
 */
#include "data/SeedData.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// The resource lives in this static library; initialising it here also keeps the linker
// from dropping it.
static void initSeedResource() { Q_INIT_RESOURCE(talvoro_seed); }

namespace SeedData {

namespace {

const QString BuiltInFolder = QStringLiteral(":/seed");
const QString SqlInsert = QStringLiteral("insert into %1 (%2) values (%3)");

// Held inside a function so it is built on first use, even if that comes during the start-up of
// other static objects.
QString &folderOverride()
{
    static QString folder;
    return folder;
}

// Table and column names can't be bound as parameters and end up in the SQL text, so they go
// through fb::plainIdentifier() first.
QString checkedIdentifier(const QString &name)
{
    return fb::plainIdentifier(name).toUpper();
}

// RFC 4180: fields split at commas, a field in double quotes may hold commas, line breaks
// and doubled quotes. Returns false at the end of the text.
bool nextRecord(const QString &text, qsizetype &pos, QStringList &fields, int &line)
{
    fields.clear();
    if (pos >= text.size())
        return false;
    QString field;
    bool quoted = false;
    // Lets a quote open a field only once. After "" the field is empty again, and without this
    // flag a further quote would open it anew.
    bool wasQuoted = false;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one: "a ""b""",c gives the fields a "b"
                // and c.
                if (pos < text.size() && text.at(pos) == u'"') {
                    field += u'"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r') {
            // CR LF or a lone CR ends the record like LF.
        } else if (c == u'\n') {
            ++line;
            break;
        } else {
            field += c;
        }
    }
    // The text ended inside quotes. The number is the last line reached, which can lie well below
    // the opening quote.
    if (quoted)
        throw fb::Error(QStringLiteral("Aspas não fechadas na linha %1").arg(line));
    // The last field has no comma after it and is added here. Thus a,b, gives three fields and a
    // blank line gives one empty field, which ReadCsv() looks for.
    fields << field;
    return true;
}

} // namespace

int CsvTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Folder()
{
    // The resource must be registered before a path under :/seed can be opened.
    initSeedResource();
    return folderOverride().isEmpty() ? BuiltInFolder : folderOverride();
}

void SetFolder(const QString &folder) { folderOverride() = folder; }

CsvTable ReadCsv(const QString &fileName)
{
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : Folder() + u'/' + fileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Arquivo de dados não encontrado: %1").arg(path));
    const QString text = QString::fromUtf8(file.readAll());

    CsvTable table;
    qsizetype pos = 0;
    int line = 1;
    QStringList fields;
    // Errors raised while parsing know only the line, so they are caught and raised again with the
    // path in front.
    try {
        if (!nextRecord(text, pos, fields, line))
            throw fb::Error(QStringLiteral("Arquivo vazio"));
        for (QString &f : fields)
            f = f.trimmed();
        table.columns = fields;
        while (true) {
            // Kept before reading because nextRecord() moves line on, by more than one when quoted
            // fields hold line breaks.
            const int recordLine = line;
            if (!nextRecord(text, pos, fields, line))
                break;
            // In a file with a single column, a record with an empty value looks the same and is
            // skipped too.
            if (fields.size() == 1 && fields.first().isEmpty())
                continue;  // blank line
            if (fields.size() != table.columns.size())
                throw fb::Error(QStringLiteral("Linha %1 com %2 campos, esperados %3")
                                    .arg(recordLine).arg(fields.size()).arg(table.columns.size()));
            table.rows << fields;
        }
    } catch (const fb::Error &e) {
        throw fb::Error(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    return table;
}

namespace {

int loadRows(fb::Database &db, fb::Transaction &tr, const CsvTable &csv, const QString &fileName,
             const QString &insertSql)
{
    tr.startIfNeeded();
    fb::Statement st(db, tr);
    st.prepare(insertSql);
    const QStringList params = st.paramNames();
    // Maps each parameter to its CSV column: with columns ID,NOME and parameters :NOME, :ID it
    // holds 1, 0. Doing this once avoids a name search for every row.
    QList<int> source;
    for (const QString &p : params) {
        const int col = csv.columnIndex(p);
        if (col < 0)
            throw fb::Error(QStringLiteral("%1: coluna %2 não existe no arquivo").arg(fileName, p));
        source << col;
    }
    for (const QStringList &row : csv.rows) {
        for (int i = 0; i < params.size(); ++i) {
            const QString &value = row.at(source.at(i));
            // Every parameter is set again for each row, nulls included, so no value carries over
            // from the row before.
            st.setParam(i, value.isEmpty() ? QVariant() : QVariant(value));
        }
        st.execute();
    }
    return int(csv.rows.size());
}

} // namespace

int Load(fb::Database &db, fb::Transaction &tr, const QString &fileName, const QString &insertSql)
{
    return loadRows(db, tr, ReadCsv(fileName), fileName, insertSql);
}

int LoadTable(fb::Database &db, fb::Transaction &tr, const QString &fileName, const QString &table)
{
    const CsvTable csv = ReadCsv(fileName);
    QStringList columns, values;
    for (const QString &c : csv.columns) {
        // With header id,nome the insert gets (ID, NOME) and (:ID, :NOME). The upper-case
        // parameters still find their columns, since columnIndex() ignores case.
        columns << checkedIdentifier(c);
        values << u':' + columns.last();
    }
    return loadRows(db, tr, csv, fileName,
                SqlInsert.arg(checkedIdentifier(table), columns.join(QStringLiteral(", ")),
                              values.join(QStringLiteral(", "))));
}

} // namespace SeedData
