#pragma once
// What the three payee editors share: the CPF and CNPJ edits (a click in an empty edit puts
// the caret at the start, a double click selects all, entering hides the validation hint and
// gives the normal colour back, leaving checks the document), the save checks shown with the
// kit's messages, and the save run as the editor's confirmation.

#include "contacts/TClienteData.h"
#include "contacts/ValidacaoCliente.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TDataSet;
class TField;

// The pieces the payee editors build their pages from, over the payee being edited.
namespace FormCliente {
TDataSet &cliente();
TField &campo(const char *aNome);
QLineEdit *edit(const QString &aNome, int aMax, QWidget *parent);
QComboBox *lista(const QString &aNome, QWidget *parent, const QStringList &itens = {});
QLabel *rotulo(const QString &aTexto, QWidget *aBuddy, QWidget *parent);
// Label and widget side by side in a grid row, from column aCol.
void linha(QGridLayout *g, int aLinha, int aCol, const QString &aTexto, QWidget *w, int aSpan = 1);
// The kind's word (the calculated field is not there before the row is posted).
QString TipoClienteTexto();
} // namespace FormCliente

class TEditsDocumento : public QObject
{
    Q_OBJECT
public:
    explicit TEditsDocumento(QObject *parent) : QObject(parent) {}
    // aAtivo, when given, says whether the edit is checked on leaving.
    void Adicionar(QLineEdit *anEdit, bool aCNPJ, std::function<bool()> aAtivo = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Edit
    {
        const QObject *edit;
        bool cnpj;
        std::function<bool()> ativo;
    };
    QList<Edit> m_edits;
};

// Invalid documents are allowed (the configuration's OPCAO_CPF).
bool PodeDocumentoInvalido();

// The save checks of aCampos over qrCliente's row, each failure shown: a warning, the
// contributor-type question, or the document hint under its edit (aEditDoCampo gives the
// edit of a column). True when saving may go on.
bool VerificarClienteAoSalvar(const TCamposCliente &aCampos, const std::function<QWidget *(const QString &)> &aEditDoCampo);

// Runs the module's save; a failure is shown and answers false (the editor stays open).
bool GravarClienteNoEditor(const TDialogosCliente::TGravar &aGravar);

class QComboBox;
class QLabel;
// The cities of CategoriaAux's city view in the combo (key in Qt::UserRole), and the label
// kept showing the chosen city's state code.
void PrepararCidades(QComboBox *aCombo, QLabel *aUF);
