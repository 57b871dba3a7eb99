#pragma once
// The data module of the company's own record (table EMPRESA, one row): the read-only view
// that screens and report headers read.

#include <QObject>

class THIBQuery;

class TEmpresaData : public QObject
{
    Q_OBJECT
public:
    explicit TEmpresaData(QObject *parent = nullptr);
    ~TEmpresaData() override;

    // Closes and reopens the view, so that screens show a changed name.
    void UpdateQRView();

    // The EMPRESA row joined to its city and state, with EnderecoStr and TelWeb.
    THIBQuery *qrViewEmpresa;
};

// The one global instance (set while a TEmpresaData exists).
extern TEmpresaData *EmpresaData;
