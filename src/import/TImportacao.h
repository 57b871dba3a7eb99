#pragma once
// The reader components of the import module: a reader takes a file, reads it once as
// lines (TextFile's decoding and line splitting) and turns it into rows of a memory table
// whose columns are declared on the reader. Consumers set FileName, call Import, walk
// GetDataSet() and read fields by column name. Outside files are untrusted: every fault of
// the file ends Import with an EImportacao naming the line, and leaves no rows.

#include "data/DataSet.h"
#include "data/Money.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

// A fault of the file being read; message() is the Portuguese text shown to the user.
class EImportacao : public std::runtime_error
{
public:
    explicit EImportacao(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A file without lines.
class EEmptyFile : public EImportacao
{
public:
    EEmptyFile();
};

// One column of the memory table. FieldType is ftString, ftDate, ftCurrency or ftInteger;
// any other type gets no field.
struct TImportacaoColumn
{
    QString Name;
    TFieldType FieldType = ftString;
    int Size = 0;           // characters kept of a text column; longer values are cut
    bool IsKey = false;     // the key column of a list file
    bool IsFK = false;      // names a row of another table
    QStringList MapFields;  // header texts that identify this column in a CSV file
};

class TImportacaoColumns
{
public:
    TImportacaoColumn &Add(const QString &aName, TFieldType aType, int aSize = 0,
                           const QStringList &aMapFields = {});
    int Count() const { return int(m_items.size()); }
    TImportacaoColumn &Items(int i) { return m_items.at(size_t(i)); }
    const TImportacaoColumn &Items(int i) const { return m_items.at(size_t(i)); }
    void Clear() { m_items.clear(); }

private:
    std::vector<TImportacaoColumn> m_items;
};

class TImportacao : public QObject
{
    Q_OBJECT
public:
    explicit TImportacao(QObject *owner = nullptr);
    ~TImportacao() override;

    QString FileName;
    QChar Delimiter = u';';
    TImportacaoColumns ImportacaoColumns;
    QStringList Strings;  // the file's lines, as OpenFile read them

    // Reads FileName into Strings. A file that cannot be read raises TextFile::Error; one
    // without lines EEmptyFile; one past MaxFileSize EImportacao.
    void OpenFile();
    // A field for each declared column the table lacks yet.
    virtual void CriarCampos();
    // Reads the file and opens the table empty; subclasses then fill it. On any fault the
    // table is left closed and empty.
    virtual void Import();
    // Closes the table and forgets the lines.
    virtual void EndImport();
    virtual bool IsOfx() const { return false; }
    TDataSet *GetDataSet() const { return FDataSet; }

    // Splits a line at the delimiter only (blanks are not separators). A field in double
    // quotes may hold the delimiter; "" inside it stands for one quote.
    static void SepararCampos(QStringView aLinha, QStringList &aCampos, QChar aDelimitador);

    // Larger files are refused before they are read.
    static constexpr qint64 MaxFileSize = 64LL * 1024 * 1024;

    // Dates of text and CSV files: d/M/yyyy or d/M/yy (a following time ignored) or
    // yyyy-MM-dd (likewise); invalid when none of these.
    static QDate LerData(QStringView aTexto);

    // Text cut to the field's size (a character pair never split); empty gives null.
    static void AtribuirTexto(TField &aField, const QString &aTexto);
    // The faults of a file, by its line numbers (first line 1).
    [[noreturn]] static void ErroData(int aLinha, const QString &aTexto);
    [[noreturn]] static void ErroValor(int aLinha, const QString &aTexto);
    [[noreturn]] static void ErroCampos(int aLinha);
    [[noreturn]] static void ErroAusente(int aLinha);

protected:
    // Reads the rows; Import calls it inside its error guard after the base reading.
    virtual void LerLinhas() {}

private:
    TDataSet *FDataSet;
};
