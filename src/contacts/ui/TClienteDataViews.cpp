#include "contacts/ui/TClienteDataViews.h"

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

QFont fonteEstilo(bool aSemibold)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    if (aSemibold)
        f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace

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
    if (aKey.unicode() != 46)
        return false;
    if (kit::DBLink *link = kit::DBLink::Of(anEdit)) {
        link->Write(QVariant());
        if (TField *id = link->DataSet()->findField(QStringLiteral("Cliente_id")))
            id->clear();
    }
    anEdit->clear();
    VerBtPesquisa(aPesquisaCliBt, anEdit);
    return true;
}

void TClienteDataViews::escolher(QLineEdit *aDBTextEdit, int anId, const QString &aNome, const QString &aRazaoSocial,
                            const QString &anIDFieldName)
{
    kit::DBLink *link = kit::DBLink::Of(aDBTextEdit);
    if (!link || !link->DataSet())
        return;
    TDataSet &ds = *link->DataSet();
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
    if (anOpenBt)
        anOpenBt->SetDown(true);
    int id = -1;
    QString nome, razao;
    int resultado = 2;
    try {
        const QPoint origem = aDBTextEdit->mapToGlobal(QPoint(0, 0)) - QPoint(1, 2);
        const int largura = aDBTextEdit->width() + (anOpenBt ? anOpenBt->width() : 0) + 2;
        resultado = TSelClienteListForm::SelCliente(origem.x(), origem.y(), largura, id, aDBTextEdit->text(), nome,
                                                    razao, aContexto, aDBTextEdit->cursorPosition());
    } catch (...) {
        if (anOpenBt)
            anOpenBt->SetDown(false);
        throw;
    }
    if (anOpenBt)
        anOpenBt->SetDown(false);
    if (resultado == 1) {
        escolher(aDBTextEdit, id, nome, razao, anIDFieldName);
        VerBtPesquisa(aPesquisaCliBt, aDBTextEdit);
        if (aCheckCliente)
            aCheckCliente();
    } else if (resultado == 4) {
        PesquisarCliente(nullptr, aDBTextEdit, aCheckCliente, aContexto, anIDFieldName);
    }
}

// The payee editor and the full search are not built: the search button searches with
// the list picker, and a chosen payee is not edited from here.
void TClienteDataViews::PesquisarCliente(TznButton *aSelCliBt, QLineEdit *aDBTextEdit,
                                    const std::function<void()> &aCheckCliente, int aContexto,
                                    const QString &anIDFieldName)
{
    if (aSelCliBt && aSelCliBt->property("Tag").toInt() == 1)
        return;
    if (aSelCliBt)
        aSelCliBt->SetDown(true);
    int id = -1;
    QString nome, razao;
    const QPoint origem = aDBTextEdit->mapToGlobal(QPoint(0, 0));
    const int resultado =
        TSelClienteListForm::SelCliente(origem.x(), origem.y(), aDBTextEdit->width(), id, QString(), nome, razao,
                                        aContexto, 0);
    if (aSelCliBt)
        aSelCliBt->SetDown(false);
    if (resultado != 1)
        return;
    escolher(aDBTextEdit, id, nome, razao, anIDFieldName);
    if (aSelCliBt)
        VerBtPesquisa(aSelCliBt, aDBTextEdit);
    if (aCheckCliente)
        aCheckCliente();
}

