#pragma once
// The payee-edit protocol: how an editor's payee field, bound (kit::DBLink) to the editor
// dataset's name field, works with its list and search buttons and the drop-down picker.
// aCheckCliente runs after every change of payee.

#include <QChar>
#include <QString>
#include <functional>

class QLineEdit;
class TznButton;

class TClienteDataViews
{
public:
    static void VerBtPesquisa(TznButton *aPesquisaCliBt, QLineEdit *aDBTextEdit);
    // The character "." clears the payee (true: the key is swallowed); any other passes.
    static bool GoClienteEditKeyPress(QLineEdit *anEdit, QChar aKey, TznButton *aPesquisaCliBt);
    static void SelClienteList(QLineEdit *aDBTextEdit, TznButton *anOpenBt, TznButton *aPesquisaCliBt,
                               const std::function<void()> &aCheckCliente, int aContexto,
                               const QString &anIDFieldName);
    static void PesquisarCliente(TznButton *aSelCliBt, QLineEdit *aDBTextEdit,
                                 const std::function<void()> &aCheckCliente, int aContexto,
                                 const QString &anIDFieldName);

private:
    static void escolher(QLineEdit *aDBTextEdit, int anId, const QString &aNome, const QString &aRazaoSocial,
                         const QString &anIDFieldName);
};
