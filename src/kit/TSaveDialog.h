#pragma once
// A save-file dialog the caller prepares and runs, with the platform's filter form
// ("Descrição|*.ext|Todos os arquivos ( *.* )|*.*"). It runs through the kit's gateway.

#include <QString>

class QWidget;

class TSaveDialog
{
public:
    QString DefaultExt;
    QString Title;
    QString Filter;
    QString InitialDir;
    QString FileName;

    // Asks for the file; true and FileName set when the user chose one.
    bool Execute(QWidget *parent = nullptr);

    // The filter in Qt's form: "Descrição (*.ext);;Todos os arquivos ( *.* ) (*.*)".
    static QString QtFilter(const QString &filter);
};
