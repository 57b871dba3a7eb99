#pragma once
// The data module of the company's own record (table EMPRESA, one row): the editable row
// that "Meus dados..." and the first-use wizard write, the read-only view that screens and
// report headers read, and the logo written to private temporary folders for reports.

#include "data/TUpdateSQL.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TIBQuery;
class THIBQuery;
class TPessoaJuridica;

// The company dialog, installed by the screen tier (tests install stand-ins): edits the
// current row of qrEmpresa and returns the modal result (1 OK). A missing dialog counts
// as cancelled.
struct TDialogosEmpresa
{
    std::function<int(bool ShowNFEInfo)> ShowEmpresa;
};

class TEmpresaData : public QObject
{
    Q_OBJECT
public:
    explicit TEmpresaData(QObject *parent = nullptr);
    ~TEmpresaData() override;

    // The row in the company dialog; confirmed, it is stamped, written and the view
    // reopened. qrEmpresa is closed afterwards in every case; a failed write is raised.
    // True when the dialog was confirmed.
    bool EditarEmpresa(bool ShowNFEInfo);
    // Closes and reopens the view, so that screens show a changed name.
    void UpdateQRView();
    // Opens qrEmpresa (a new row when the table has none: the wizard and the dialog always
    // have a row to edit).
    void AbrirEmpresa();
    // The logo of qrEmpresa (of the view) written as "logo." + LOGO_EXT into a new private
    // temporary folder; empty when there is no logo or it cannot be written.
    QString CarregarImagemTemp();
    QString CarregarImagemTempView();
    // Removes every temporary logo folder made by this module.
    void ApagarLogoTemp();
    bool TemLogo();
    // The company with its address, from the view.
    std::unique_ptr<TPessoaJuridica> GetEmpresa();
    // True when the tax regime is set; otherwise asks for it in the dialog and tests again.
    bool EmpresaTemRegime();

    static void SetDialogos(const TDialogosEmpresa &aDialogos);
    static const TDialogosEmpresa &Dialogos();

    // The row, cached updates.
    TIBQuery *qrEmpresa;
    TUpdateSQL updtEmpresa;
    // The EMPRESA row joined to its city and state, with EnderecoStr and TelWeb.
    THIBQuery *qrViewEmpresa;

private:
    QString gravarLogo(const QByteArray &aBytes, const QString &anExt);
    QStringList m_pastasLogo;
};

// LOGO_EXT of a file name: its extension without the point, at most the column's 4 characters.
QString ExtensaoLogo(const QString &aArquivo);

// The one global instance (set while a TEmpresaData exists).
extern TEmpresaData *EmpresaData;
