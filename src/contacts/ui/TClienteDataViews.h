#pragma once
// The payee-edit protocol: how an editor's payee field, bound (kit::DBLink) to the editor
// dataset's name field, works with its list and search buttons and the drop-down picker.
// aCheckCliente runs after every change of payee. Also the payee module's row styles that
// other screens use.

#include <QChar>
#include <QString>
#include <functional>

class QLineEdit;
class TznButton;
namespace kit {
struct CellStyle;
}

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

    // Grid footers (white, Segoe UI Semibold 12 px), normal rows (window text, 12 px) and
    // red rows (RGB 185,0,0, 12 px).
    static const kit::CellStyle &stFooter();
    static const kit::CellStyle &stProgNormal();
    static const kit::CellStyle &stProgRed();

private:
    static void escolher(QLineEdit *aDBTextEdit, int anId, const QString &aNome, const QString &aRazaoSocial,
                         const QString &anIDFieldName);
};
