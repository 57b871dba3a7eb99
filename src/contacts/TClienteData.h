#pragma once
// Payees ("favorecidos"): the look-ups the transaction editors read (names, address, the
// one-payee view with its suggested category) and the payee-edit protocol that drives an
// editor's payee field with the drop-down list picker.

#include "data/THIBQuery.h"

#include <QObject>
#include <functional>

class QLineEdit;
class TznButton;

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

    // The payee-edit protocol. The edit is bound (kit::DBLink) to the editor dataset's name
    // field; aCheckCliente runs after every change of payee.
    void VerBtPesquisa(TznButton *aPesquisaCliBt, QLineEdit *aDBTextEdit);
    // The character "." clears the payee (true: the key is swallowed); any other passes.
    bool GoClienteEditKeyPress(QLineEdit *anEdit, QChar aKey, TznButton *aPesquisaCliBt);
    void SelClienteList(QLineEdit *aDBTextEdit, TznButton *anOpenBt, TznButton *aPesquisaCliBt,
                        const std::function<void()> &aCheckCliente, int aContexto, const QString &anIDFieldName);
    void PesquisarCliente(TznButton *aSelCliBt, QLineEdit *aDBTextEdit, const std::function<void()> &aCheckCliente,
                          int aContexto, const QString &anIDFieldName);

    // The picker's search: payees whose name or registered name contains the text (any
    // letter case); a blank text lists every payee.
    void PesquisarSelCliente(const QString &aTexto);

    THIBQuery qrViewCliente;
    TIBQuery qrViewOneCli;
    THIBQuery qrSelClienteFin;
    TIBQuery qrCliente_End;

private:
    void escolher(QLineEdit *aDBTextEdit, int anId, const QString &aNome, const QString &aRazaoSocial,
                  const QString &anIDFieldName);
};

// The one global instance (set while a TClienteData exists).
extern TClienteData *ClienteData;
