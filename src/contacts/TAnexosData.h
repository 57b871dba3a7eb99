#pragma once
// Files attached to a record (an account, a transaction, a payee, a scheduled item or
// transfer), stored whole in the owner's attachments table and edited with the owner.
//
// Every record being edited has its own cached set (qrAnexo's template, update
// statements and caching): an editor's panel opens it with AbrirAnexos, files are added
// to it, and the owner's save finds it with Anexos, writes it in its own transaction and
// ends it with FecharAnexos (as does a cancel). Two records edited at once (a payee made
// inside the transaction editor) never share or lose each other's pending files, and a
// record saved without a panel finds no set and writes no attachment rows.

#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

// The kind of an attachment by its extension (the text from the last point, point
// included) or by its file name: the file-type pictures' index. 1 XML, 2 image, 3 PDF,
// 4 text, 5 spreadsheet, 6 document, 0 anything else. The picture test is case-sensitive.
int TipoArquivoExtensao(const QString &anExtension);
int TipoArquivoAnexo(const QString &aNome);
// The extension of a name: from its last point, point included; empty without one.
QString ExtensaoAnexo(const QString &aNome);
// A name as NOME keeps it: its file name, cut to 100 characters keeping the extension.
QString NomeAnexoGravado(const QString &aFileName);
// A name taken from the data file made safe to write under: path separators replaced,
// never empty, "." or "..".
QString NomeSeguroAnexo(const QString &aNome);

// The editable attachments of one record.
class TConjuntoAnexos : public THIBQuery
{
    Q_OBJECT
public:
    TConjuntoAnexos(const QString &aTableName, int aRelID, QObject *parent = nullptr);

    QString TableName() const { return FTableName; }
    int RelID() const { return FRelID; }

    TUpdateSQL upAnexo;

private:
    QString FTableName;
    int FRelID;
};

class TAnexosData : public QObject
{
    Q_OBJECT
public:
    explicit TAnexosData(QObject *parent = nullptr);
    ~TAnexosData() override;

    // The five owner tables.
    static const QStringList &TabelasAnexos();

    // Makes and opens the editable set of aRelID's attachments in aTableName; a set that
    // record already had is dropped with its pending changes.
    TConjuntoAnexos *AbrirAnexos(const QString &aTableName, int aRelID);
    // The record's open set; nullptr when no panel opened one.
    TConjuntoAnexos *Anexos(const QString &aTableName, int aRelID) const;
    // Drops the record's set (after its owner applied it, or discarding what is pending).
    void FecharAnexos(const QString &aTableName, int aRelID);

    // Adds the file, or with a blank name every file the user picks, to aAnexos (posted,
    // not applied); false when the choice is cancelled or a file cannot be read, which
    // stops the batch there.
    bool AddAnexo(TDataSet &aAnexos, int aRelID, const QString &aFileName);
    bool AddArquivos(TDataSet &aAnexos, int aRelID, const QStringList &FileNames);
    // Puts the table into the insert and delete statements.
    static void AtualizarSQLIBUpdate(TUpdateSQL &anUpdate, const QString &aTableName);
    static bool AnexoSuportado(const QString &anExtension);
    // Writes the row anAnexoID of aSource to a file the user chooses; false when cancelled
    // or failed (told).
    bool SalvarAnexo(TDataSet &aSource, int anAnexoID);
    // Writes the row to "Anexo-" + its name in this module's private folder (removed when
    // the program ends), for the desktop to open; false when failed (told).
    bool SalvarAnexoTemp(TDataSet &aSource, int anAnexoId, QString &FileName);
    bool TemAnexos(const QString &aTableName, int aRelID);

    // The name and bytes of row anAnexoID of aSource, read without moving its cursor;
    // false when there is no such row.
    static bool LerAnexo(const TDataSet &aSource, int anAnexoID, QString &aNome, QByteArray &aBytes);
    // Writes aBytes inside aFolder under aNome's safe base name with mode 0600 and returns
    // the path; throws on failure.
    static QString GravarArquivoPrivado(const QString &aFolder, const QString &aNome, const QByteArray &aBytes);

    // Read-only attachments for panels that only show them.
    THIBQuery qrViewAnexo;

private:
    static QString chave(const QString &aTableName, int aRelID);
    std::map<QString, std::unique_ptr<TConjuntoAnexos>> FConjuntos;
    std::unique_ptr<QTemporaryDir> FPastaTemp;
};

// The one global instance (set while a TAnexosData exists).
extern TAnexosData *AnexosData;
