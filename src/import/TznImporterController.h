#pragma once
// Copies every row of a parsed file into a row of a target dataset through a map of file
// columns to the target's field maps. A row whose key field matches a target row updates
// it, else a row is appended; the first key (in the order added) that matches decides.
// A target on cached updates is applied every RowsToCommit - 1 rows and at the end. The
// import runs whole (Import) or a slice at a time from the caller's loop (Comecar,
// ImportarFatia), so a window can repaint and take a cancel between rows.

#include "import/TznTableMapper.h"
#include "import/TznTextFileParser.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class TConnection;
class TznImporterController;

// Fired for each file row as progress.
using TznImportItemEvent = std::function<void(TznImporterController &Sender, int aRow, int aRowCount)>;
// Fired for each file row once the target row is appended or in edit, before the file's
// values are written.
using TznInsertItemEvent = std::function<void(TznImporterController &Sender, int aRow, TDataSet &aDataSet)>;

class TznImporterController
{
public:
    // Raises "FileParser can not be nil." or "TagetDataSet can not be nil.". The controller
    // owns the parser and the table mapper it makes for aTableName.
    TznImporterController(const QString &aDescription, const QString &aTableName,
                          std::unique_ptr<TznTextFileParser> aFileParser, TDataSet *aTargetDataSet,
                          TConnection *aDatabase = nullptr);
    ~TznImporterController();
    TznImporterController(const TznImporterController &) = delete;
    TznImporterController &operator=(const TznImporterController &) = delete;

    QString Description;
    int RowsToCommit = 100;
    TznImportItemEvent OnImportItem;
    TznInsertItemEvent OnInsertItem;

    TznTableMapper &TableMapper() const { return *FTableMapper; }
    TznTextFileParser &FileParser() const { return *FFileParser; }
    TDataSet &TargetDataSet() const { return *FTargetDataSet; }

    void AddColFieldMap(int aFieldIndex, TznFieldMap *aFieldMap);
    void ClearColFieldMap() { FColFieldMap.clear(); }
    const std::map<int, TznFieldMap *> &ColFieldMap() const { return FColFieldMap; }
    void AddKeyField(const QString &aName) { FKeyFields << aName; }
    const QStringList &KeyFields() const { return FKeyFields; }
    void CancelImport() { FCancelar = true; }
    QString GetLastError() const { return FLastError; }

    // The whole import: 0 when it ended (or the file has no rows), 1 when cancelled. An
    // error is kept in LastError and raised again.
    int Import();

    // The same in steps. Comecar: false when there is nothing to import (the result is 0).
    bool Comecar();
    // Imports rows for up to aMaxMs milliseconds (0: one row); true while rows remain.
    bool ImportarFatia(int aMaxMs);
    // 0 ended, 1 cancelled (after ImportarFatia returned false).
    int Resultado() const { return FResultado; }
    bool Importando() const { return FImportando; }

private:
    void importarLinha();
    void localizarOuAcrescentar();
    void escreverCampos();
    void terminar();
    [[noreturn]] void falhou(const std::exception &anErro);

    QString FTableName;
    std::unique_ptr<TznTextFileParser> FFileParser;
    std::unique_ptr<TznTableMapper> FTableMapper;
    TDataSet *FTargetDataSet;
    std::map<int, TznFieldMap *> FColFieldMap;
    QStringList FKeyFields;
    QString FLastError;
    bool FCancelar = false;

    // The running import.
    bool FImportando = false;
    bool FFechadoNoInicio = false;
    int FLinha = 0;
    int FTotal = 0;
    int FContador = 0;
    int FResultado = 0;
};
