/*
 * Connects a payee edit, through its kit::DBLink, with the pickers and the payee editor, and
 * writes the outcome to the bound dataset. The search button has two roles, kept in its "Tag"
 * property: VerBtPesquisa sets it from the edit's text, and PesquisarCliente reads it to decide
 * between editing the current payee and searching for one. Both pickers hand their choice to
 * escolher, which fills the id and the name fields. The caller's check runs last, once the dataset
 * holds the new values. The shared cell styles are built on first use.
 */
#include "contacts/ui/TClienteDataViews.h"

#include "contacts/TClienteData.h"
#include "contacts/ui/TSelClienteExtForm.h"
#include "contacts/ui/TSelClienteListForm.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "kit/DBControls.h"
#include "kit/GridView.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QLineEdit>

namespace {
const int ImagemEditar = 25;
const int ImagemPesquisar = 4;

// The button is drawn pressed while its picker is open, and released in every case.
struct BotaoPressionado
{
    // Not owned; it may be null, and then nothing is drawn pressed.
    TznButton *bt;
    explicit BotaoPressionado(TznButton *b) : bt(b)
    {
        if (bt)
            bt->SetDown(true);
    }
    ~BotaoPressionado()
    {
        if (bt)
            bt->SetDown(false);
    }
    BotaoPressionado(const BotaoPressionado &) = delete;
    BotaoPressionado &operator=(const BotaoPressionado &) = delete;
};

QFont fonteEstilo(bool aSemibold)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    if (aSemibold)
        f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace

// A local static is built at the first call, when the application that QFont needs already exists;
// the same object is returned afterwards.
const kit::CellStyle &TClienteDataViews::stFooter()
{
    static const kit::CellStyle estilo{QColor(Qt::white), QColor(), fonteEstilo(true)};
    return estilo;
}

const kit::CellStyle &TClienteDataViews::stProgNormal()
{
    static const kit::CellStyle estilo{QColor(), QColor(), fonteEstilo(false)};
    return estilo;
}

const kit::CellStyle &TClienteDataViews::stProgRed()
{
    static const kit::CellStyle estilo{QColor(), QColor(185, 0, 0), fonteEstilo(false)};
    return estilo;
}

// Call it after every change of the edit's text made in code. With text the Tag is 1 and the icon
// is the edit one; without text the Tag is 0 and the icon is the search one. PesquisarCliente acts
// on that Tag, so a stale value would open the wrong window.
void TClienteDataViews::VerBtPesquisa(TznButton *aPesquisaCliBt, QLineEdit *aDBTextEdit)
{
    if (!aPesquisaCliBt || !aDBTextEdit)
        return;
    const bool temTexto = !aDBTextEdit->text().isEmpty();
    aPesquisaCliBt->setProperty("Tag", temTexto ? 1 : 0);
    if (ImagensDm)
        aPesquisaCliBt->Style()->SetImages(ImagensDm->cxImageList_16);
    aPesquisaCliBt->Style()->SetImageIndex(temTexto ? ImagemEditar : ImagemPesquisar);
}

bool TClienteDataViews::GoClienteEditKeyPress(QLineEdit *anEdit, QChar aKey, TznButton *aPesquisaCliBt)
{
    // 46 is the code of ".".
    if (aKey.unicode() != 46)
        return false;
    if (kit::DBLink *link = kit::DBLink::Of(anEdit)) {
        link->Write(QVariant());
        if (TField *id = link->DataSet()->findField(QStringLiteral("Cliente_id")))
            id->clear();
    }
    anEdit->clear();
    // Reads the edit's text, so it comes after the clear and puts the button back to searching.
    VerBtPesquisa(aPesquisaCliBt, anEdit);
    return true;
}

// Copies a picked payee into the dataset behind the edit. The id field must exist, while the two
// name fields are filled only where the dataset has them. An edit without a link or dataset is
// left alone.
void TClienteDataViews::escolher(QLineEdit *aDBTextEdit, int anId, const QString &aNome, const QString &aRazaoSocial,
                            const QString &anIDFieldName)
{
    kit::DBLink *link = kit::DBLink::Of(aDBTextEdit);
    if (!link || !link->DataSet())
        return;
    TDataSet &ds = *link->DataSet();
    // The dataset has to be in edit state before its fields are assigned.
    EditarDataSet(ds);
    ds.fieldByName(anIDFieldName).setAsInteger(anId);
    if (TField *f = ds.findField(QStringLiteral("Cli_NomeStr")))
        f->setAsString(aNome);
    if (TField *f = ds.findField(QStringLiteral("Cli_RazaoSocialStr")))
        f->setAsString(aRazaoSocial);
}

void TClienteDataViews::SelClienteList(QLineEdit *aDBTextEdit, TznButton *anOpenBt, TznButton *aPesquisaCliBt,
                                       const std::function<void()> &aCheckCliente, int aContexto,
                                       const QString &anIDFieldName)
{
    int id = -1;
    QString nome, razao;
    // Starts as 2, which neither branch below handles, so nothing changes unless the picker
    // returns 1 (chosen) or 4 (go on to the full search).
    int resultado = 2;
    {
        // The inner block releases the button as soon as the list closes, before the check or the
        // second picker runs.
        const BotaoPressionado pressionado(anOpenBt);
        const QPoint origem = aDBTextEdit->mapToGlobal(QPoint(0, 0)) - QPoint(1, 2);
        // The list covers the edit and the open button with a margin of one pixel on both sides:
        // an edit of 200 and a button of 24 give 226, starting one pixel to the left.
        const int largura = aDBTextEdit->width() + (anOpenBt ? anOpenBt->width() : 0) + 2;
        resultado = TSelClienteListForm::SelCliente(origem.x(), origem.y(), largura, id, aDBTextEdit->text(), nome,
                                                    razao, aContexto, Qt::AlignLeft, false, false, false,
                                                    aDBTextEdit->cursorPosition());
    }
    if (resultado == 1) {
        escolher(aDBTextEdit, id, nome, razao, anIDFieldName);
        VerBtPesquisa(aPesquisaCliBt, aDBTextEdit);
        if (aCheckCliente)
            aCheckCliente();
    } else if (resultado == 4) {
        // The null button skips the editing branch of PesquisarCliente, so the search opens even
        // when the edit has text.
        PesquisarCliente(nullptr, aDBTextEdit, aCheckCliente, aContexto, anIDFieldName);
    }
}

void TClienteDataViews::PesquisarCliente(TznButton *aSelCliBt, QLineEdit *aDBTextEdit,
                                         const std::function<void()> &aCheckCliente, int aContexto,
                                         const QString &anIDFieldName)
{
    kit::DBLink *link = kit::DBLink::Of(aDBTextEdit);
    if (!ClienteData || !link || !link->DataSet())
        return;
    TDataSet &ds = *link->DataSet();
    // Tag 1 means the edit had text, so the button edits the current payee instead of searching.
    if (aSelCliBt && aSelCliBt->property("Tag").toInt() == 1) {
        const TField &idCampo = ds.fieldByName(anIDFieldName);
        // Text without a valid id has no record behind it to edit.
        if (idCampo.isNull() || idCampo.asInteger() <= 0)
            return;
        QString nome, razao;
        // When the editor reports no change to take over, the dataset stays out of edit state.
        if (!ClienteData->EditarCliente(idCampo.asInteger(), nome, razao))
            return;
        // The edit shows the name, else the registered name (a company saved without one).
        EditarDataSet(ds);
        if (TField *f = ds.findField(QStringLiteral("Cli_NomeStr")))
            f->setAsString(nome.isEmpty() ? razao : nome);
        if (TField *f = ds.findField(QStringLiteral("Cli_RazaoSocialStr")))
            f->setAsString(razao.isEmpty() ? nome : razao);
        if (aCheckCliente)
            aCheckCliente();
        return;
    }
    int id = -1;
    QString nome, razao;
    int resultado = 2;
    {
        const BotaoPressionado pressionado(aSelCliBt);
        const QPoint origem = aDBTextEdit->mapToGlobal(QPoint(0, 0));
        resultado = TSelClienteExtForm::SelCliente(origem.x(), origem.y(), id, nome, razao, aContexto, Qt::AlignLeft,
                                                   false, false, true, false);
    }
    if (resultado != 1)
        return;
    escolher(aDBTextEdit, id, nome, razao, anIDFieldName);
    if (aSelCliBt)
        VerBtPesquisa(aSelCliBt, aDBTextEdit);
    if (aCheckCliente)
        aCheckCliente();
}
