#pragma once
// The catalogue views the account dialogs bind their lookups to: account types, currencies
// and banks. Each dialog makes one when it is created (the views open) and frees it with
// itself (they close), so a dialog never closes the shared views other screens keep open.

#include <QObject>

class TIBQuery;

class ContaLookups : public QObject
{
    Q_OBJECT
public:
    explicit ContaLookups(QObject *parent = nullptr);
    ~ContaLookups() override;

    TIBQuery *qrViewTipoConta;  // ID, DESCRICAO, SUB_TIPO by DESCRICAO
    TIBQuery *qrViewMoeda;      // ID, SIGLA, NOME, COTACAO by NOME
    TIBQuery *qrViewBanco;      // ID, COD_COMP, NOME by COD_COMP
};
