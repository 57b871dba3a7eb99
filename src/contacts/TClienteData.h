#pragma once
// Payees ("favorecidos"): the look-ups the transaction editors read (names, address, the
// one-payee view with its suggested category) and the picker's search. The payee-edit
// protocol that drives an editor's payee field is on the screen side (TClienteDataViews).

#include "data/THIBQuery.h"

#include <QObject>

class TClienteData : public QObject
{
    Q_OBJECT
public:
    explicit TClienteData(QObject *parent = nullptr);
    ~TClienteData() override;

    // Reopens qrViewOneCli on the payee (empty for an unknown id).
    void GetClienteDados(int aCliId);
    // NOME, else RAZAO_SOCIAL; "" for an id of 0 or less or a missing payee.
    QString GetClienteNome(int aClienteId);
    // The first address: street, ", ", number, two blanks, complement, CR LF, district,
    // " - ", city, " - ", state, " - ", CEP; "" when none or its street is empty.
    QString GetClienteEndereco(int ClienteId);

    // The picker's search: payees whose name or registered name contains the text (any
    // letter case); a blank text lists every payee.
    void PesquisarSelCliente(const QString &aTexto);

    THIBQuery qrViewCliente;
    TIBQuery qrViewOneCli;
    THIBQuery qrSelClienteFin;
    TIBQuery qrCliente_End;
};

// The one global instance (set while a TClienteData exists).
extern TClienteData *ClienteData;
