#pragma once
// Public reference data (countries, banks, states, cities, boleto catalogues, ...) kept as
// UTF-8 CSV files in db/seed and loaded into catalogue tables by the schema steps and the
// template's seed. The files are compiled into the program, so an older data file brought
// up to date at start-up finds them too. Every value is bound as a parameter.

#include <QList>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
class Transaction;
}

namespace SeedData {

struct CsvTable
{
    QStringList columns;         // the header row
    QList<QStringList> rows;     // every row has columns.size() fields
    int columnIndex(const QString &name) const;  // case-insensitive; -1 when absent
};

// Where the CSV files are read from: the folder set last, else the copy built into the
// program (":/seed"). An empty folder restores the built-in copy.
QString Folder();
void SetFolder(const QString &folder);

// Reads a file of Folder() (or an absolute path): RFC 4180 quoting, header row first.
// A missing file or a row with another number of fields raises fb::Error.
CsvTable ReadCsv(const QString &fileName);

// Prepares insertSql once and runs it for every row of the file: each parameter :NAME takes
// the row's field of column NAME as text (an empty field binds NULL). A parameter that is no
// column of the file raises fb::Error before anything is inserted. Runs inside tr, which the
// caller commits. Returns the number of rows run.
int Load(fb::Database &db, fb::Transaction &tr, const QString &fileName, const QString &insertSql);

// Plain case: inserts every row into table, each column of the file into the table's column
// of the same name.
int LoadTable(fb::Database &db, fb::Transaction &tr, const QString &fileName, const QString &table);

} // namespace SeedData
