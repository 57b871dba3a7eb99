#pragma once
// Files attached to a record (an account, a transaction, a payee, a scheduled item or
// transfer), stored whole in the owner's attachments table and edited with the owner: rows
// wait in the cached qrAnexo until the owner's save writes them in its own transaction.

#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <QObject>
#include <QStringList>

// The kind of an attachment by its file name's extension (the file-type pictures' index):
// 1 XML, 2 image, 3 PDF, 4 text, 5 spreadsheet, 6 document, 0 anything else.
int TipoArquivoAnexo(const QString &aNome);

class TAnexosData : public QObject
{
    Q_OBJECT
public:
    explicit TAnexosData(QObject *parent = nullptr);
    ~TAnexosData() override;

    // Opens qrAnexo on the attachments of aRelID in aTableName (what the attachment area of
    // an editor does when it shows).
    void AbrirAnexos(const QString &aTableName, int aRelID);
    // Adds the file, or with a blank name every file the user picks, to the open qrAnexo
    // (posted, not applied); false when the choice is cancelled or a file cannot be read.
    bool AddAnexo(int aRelID, const QString &aFileName);
    bool AddArquivos(int aRelID, const QStringList &FileNames);
    // Puts the table into the insert and delete statements.
    void AtualizarSQLIBUpdate(const QString &aTableName);
    static bool AnexoSuportado(const QString &anExtension);

    THIBQuery qrAnexo;
    TUpdateSQL upAnexo;
};

// The one global instance (set while a TAnexosData exists).
extern TAnexosData *AnexosData;
