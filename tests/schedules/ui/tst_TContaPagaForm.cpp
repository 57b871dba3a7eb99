// The paid-schedule view offscreen over a real data file, opened by the schedules module for
// a schedule's settlement records: the side it takes by the record's kind and its print, the
// attachment panel only when there are attachments, and the transaction's editor.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"
#include "reports/PdfTeste.h"

#include "app/App.Consts.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "contacts/TEmpresaData.h"
#include "kit/TznButton.h"
#include "reports/TRelatorioData.h"
#include "schedules/ui/TContaPagaForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {
// Written to the database in init and later searched for in the text of the printed PDF.
const QString Empresa = QStringLiteral("Padaria Pão Quente");
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }
} // namespace

class tst_TContaPagaForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ladoEImpressao_data();
    void ladoEImpressao();
    void anexosSoQuandoHa();
    void editarLancamento();
    void semRegistroNaoMostra();

private:
    // A schedule settled by a transaction of 100,00 with a record of that kind.
    int pago(int tipo)
    {
        // The schedule and the transaction know only kinds 0 and 1, so a tipo of 2 is saved on
        // them as 1. Only the settlement record keeps the 2.
        const int prog = d->programacao({.tipo = tipo == 0 ? 0 : 1, .conta = conta, .valor = 100, .frequencia = 1});
        // The amount of 102 is the schedule's 100 plus 2 of charges. The ID goes into a member for
        // later queries, and another call to pago replaces it.
        lanc = d->lancamento(tipo == 0 ? 0 : 1, conta, QDate(2024, 5, 9), 102);
        d->exec(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'Pagamento da luz' where ID = :id"),
                {{QStringLiteral("id"), lanc}});
        // The record's description differs from the transaction's, so the test can tell which
        // source fills each of the view's two description fields.
        d->historico(prog, lanc, tipo, 102, 2, 0, QStringLiteral("Luz de maio"), QStringLiteral("Nota da conta"));
        return prog;
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TEmpresaData> empresa;
    std::unique_ptr<TRelatorioData> relatorios;
    int conta = 0;
    int lanc = 0;
};

void tst_TContaPagaForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // The company is renamed before its data object is created, so the object can't pick up the
    // earlier name.
    d->exec(QStringLiteral("update EMPRESA set NOME = :n"), {{QStringLiteral("n"), Empresa}});
    empresa = std::make_unique<TEmpresaData>();
    relatorios = std::make_unique<TRelatorioData>();
    conta = d->conta(QStringLiteral("Banco"));
}

void tst_TContaPagaForm::cleanup()
{
    QCOMPARE(user->Pending(), 0);
    // The data objects go before the fixture they were created over, in the reverse order of init.
    relatorios.reset();
    empresa.reset();
    user.reset();
    d.reset();
}

void tst_TContaPagaForm::ladoEImpressao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("imagem");
    QTest::addColumn<QString>("titulo");
    // An outgoing transfer is expected to look just like a payable, with the same image and title.
    QTest::newRow("transferência de saída") << 2 << "pagar" << "Detalhes Conta Paga";
    QTest::newRow("conta a pagar") << 1 << "pagar" << "Detalhes Conta Paga";
    QTest::newRow("conta a receber") << 0 << "receber" << "Detalhes Conta Recebida";
}

// The record's kind picks the side: a payable or an outgoing transfer shows as paid; the
// print of the details carries that title and the company's name.
void tst_TContaPagaForm::ladoEImpressao()
{
    QFETCH(int, tipo);
    QFETCH(QString, imagem);
    QFETCH(QString, titulo);
    const int prog = pago(tipo);
    // The folder and the PDF in it are deleted when this object goes out of scope, so the text has
    // to be read before the method ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("conta.pdf"));
    QString tituloPreview;
    QVERIFY(DriveModal([&] { d->prog->MostrarContaPaga(prog); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Conta Paga"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("imgTipo"))->property("imagem").toString(), imagem);
        // The image name also selects the expected caption: index 1 for the paying side and 0 for
        // the receiving one.
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbFavorecido"))->text(), TermoTipoCliente[imagem == "pagar" ? 1 : 0]);
        // edtDescricaoOri shows the settlement record's text, while edtDescricao shows the
        // transaction's.
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtDescricaoOri"))->text(), QStringLiteral("Luz de maio"));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Pagamento da luz"));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtValorPago"))->text(), QStringLiteral("102,00"));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtMultaJuros"))->text(), QStringLiteral("2,00"));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtConta"))->text(), QStringLiteral("Banco"));
        QVERIFY(!Find<QLineEdit>(dlg, QStringLiteral("edtDescricao"))->isEnabled());
        // The preview is a modal window on top of the view. It is exported and closed here, and
        // only then can the view be closed.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btImprimir")); }, [&](QWidget *pv) {
            auto *w = qobject_cast<TdxfmPreviewWdxBar *>(pv);
            QVERIFY(w);
            // Kept in an outer variable because the window is gone by the time the title is
            // compared.
            tituloPreview = w->windowTitle();
            QVERIFY(w->ExportarPdf(pdf));
            QTest::mouseClick(w->btCancelar, Qt::LeftButton);
        }));
        clicar(dlg, QStringLiteral("btFechar"));
    }));
    QCOMPARE(tituloPreview, titulo);
    const QString lido = pdfteste::Texto(pdf);
    QVERIFY2(lido.contains(titulo), qPrintable(lido));
    QVERIFY2(lido.contains(Empresa), qPrintable(lido));
    QVERIFY2(lido.contains(QStringLiteral("Pagamento da luz")), qPrintable(lido));
}

// The attachment panel shows only when the schedule has attachments; without them the window
// is the panel's 50 pixels shorter.
void tst_TContaPagaForm::anexosSoQuandoHa()
{
    // The two schedules are settled with the same data and differ only in the attachment, so any
    // difference in height comes from the panel.
    const int semAnexo = pago(1);
    const int comAnexo = pago(1);
    // REL_ID ties the attachment to its schedule.
    d->exec(QStringLiteral("insert into PROGRAMACAO_ANEXOS (ID, NOME, REL_ID) values (:id, 'boleto.pdf', :p)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), comAnexo}});
    int alturaSem = 0, alturaCom = 0;
    QVERIFY(DriveModal([&] { d->prog->MostrarContaPaga(semAnexo); }, [&](QWidget *dlg) {
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("pnAnexos"))->isVisible());
        // The height is taken while the window is open, after its layout has been settled for this
        // schedule.
        alturaSem = dlg->height();
        clicar(dlg, QStringLiteral("btFechar"));
    }));
    QVERIFY(DriveModal([&] { d->prog->MostrarContaPaga(comAnexo); }, [&](QWidget *dlg) {
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnAnexos"))->isVisible());
        alturaCom = dlg->height();
        clicar(dlg, QStringLiteral("btFechar"));
    }));
    QCOMPARE(alturaCom - alturaSem, 50);
}

// Saving the transaction from its editor closes the view; cancelling there leaves it open.
void tst_TContaPagaForm::editarLancamento()
{
    const int prog = pago(1);
    // Recorded inside the view's callback and checked after it closes, when visibility could no
    // longer be read from the window.
    bool abertaDepoisDeCancelar = false;
    QVERIFY(DriveModal([&] { d->prog->MostrarContaPaga(prog); }, [&](QWidget *dlg) {
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btEditarLancamento")); },
                           [&](QWidget *ed) { clicar(ed, QStringLiteral("btnCancelar")); }));
        abertaDepoisDeCancelar = dlg->isVisible();
        // Nothing clicks btFechar after this. The outer DriveModal can finish only because saving
        // in the editor closes the view as well.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btEditarLancamento")); }, [&](QWidget *ed) {
            auto *descricao = Find<QLineEdit>(ed, QStringLiteral("edtDescricao"));
            descricao->setFocus();
            // Selecting everything makes the typed text replace the old description instead of
            // being added to it.
            descricao->selectAll();
            QTest::keyClicks(descricao, QStringLiteral("Luz paga"));
            clicar(ed, QStringLiteral("btnSalvar"));
        }));
    }));
    QVERIFY(abertaDepoisDeCancelar);
    // Queried by the transaction's ID, which proves that the editor changed the existing row.
    QCOMPARE(d->committed(QStringLiteral("select DESCRICAO from LANCAMENTOS where ID = :id"),
                          {{QStringLiteral("id"), lanc}})
                 .toString(),
             QStringLiteral("Luz paga"));
}

void tst_TContaPagaForm::semRegistroNaoMostra()
{
    // This schedule has no settlement record, so there is nothing to show.
    const int prog = d->programacao({.conta = conta});
    // Called without DriveModal on purpose: the call must return by itself, since a modal window
    // opened here would have nobody to close it.
    d->prog->MostrarContaPaga(prog);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(tst_TContaPagaForm)
#include "tst_TContaPagaForm.moc"
