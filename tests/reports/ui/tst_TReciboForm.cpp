// Receipts through the real editors offscreen on a real data file: "Recibo" shown in the
// transaction and transfer editors, a new receipt numbered after the highest stored one and
// written with its transaction, the issuer and payee of an income and of an expense (a CPF in
// its mask), the transfer's receiving account as payee, the words following the amount as it
// is typed, a failed save that writes neither and a retry that writes both, cancelling a new
// and an edited receipt, and the printed receipt's PDF.

#include "accounts/DadosLancamento.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "PdfTeste.h"

#include "accounts/ui/TLancamentoForm.h"
#include "app/App.Consts.h"
#include "app/TSettings.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "contacts/TEmpresaData.h"
#include "data/Relogio.h"
#include "kit/TImagensDm.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/TRelatorioData.h"
#include "reports/TReciboData.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Each test opens a transaction editor through d->lanc, a call that returns only when the editor
// closes, so its steps run in a callback handed to DriveModal. Inside that callback recibo() opens
// the receipt dialog and drives it with a second, nested callback. What was stored is then read
// from the RECIBO table, mostly once the editor has closed. init() builds settings, clock, data
// and services anew for each test and cleanup() takes them down in reverse. Typing goes through
// digitar(), which needs an active window and ends with Tab so that the field is left as a user
// would leave it.
void digitar(QLineEdit *e, const QString &texto)
{
    e->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e->window()));
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

// Names such as edtDescricao and cedValor occur in both the editor and the receipt dialog, so the
// widget passed as d decides which one is meant.
QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

// The day the clock is fixed on; the receipt's date field, its stored DATA and the printed date
// are all compared with it.
const QDate Dia(2024, 3, 5);

} // namespace

class tst_TReciboForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;
    // The services below are created after this one and released before it.
    std::unique_ptr<DadosLancamento> d;
    std::unique_ptr<TImagensDm> imagens;
    std::unique_ptr<TResourcesData> recursos;
    std::unique_ptr<TEmpresaData> empresa;
    std::unique_ptr<TReciboData> recibos;
    std::unique_ptr<TRelatorioData> relatorios;
    std::unique_ptr<KitTestResponder> user;
    // Lives as long as the test object, so an exported PDF can still be read after the dialogs
    // that made it are closed.
    QTemporaryDir saida;
    int banco = 0;

    // Runs a new income or expense editor under drive and gives back the transaction's id.
    // DriveModal's result is not checked here, since QVERIFY needs a void function; id starts at
    // -2, so callers must verify id > 0 to notice an editor that did not run or was not saved.
    int nova(bool despesa, const std::function<void(QWidget *)> &drive)
    {
        int id = -2;
        DriveModal([&] { id = despesa ? d->lanc->NovaDespesa(banco, -1) : d->lanc->NovaReceita(banco, -1, 0, -1, Money(), QString()); },
                   drive);
        return id;
    }
    // The receipt dialog opened by the editor's button, driven by aDrive.
    void recibo(QWidget *anEditor, const std::function<void(QWidget *)> &aDrive)
    {
        QVERIFY(Find<TznButton>(anEditor, QStringLiteral("btnRecibo"))->isVisible());
        // The click returns once the receipt dialog has closed, so whatever follows recibo() in
        // the editor's callback finds the editor on top again.
        QVERIFY(DriveModal([&] { clicar(anEditor, QStringLiteral("btnRecibo")); }, [&](QWidget *r) {
            QCOMPARE(r->windowTitle(), QStringLiteral("Recibo"));
            aDrive(r);
        }));
    }
    // colunas goes into the statement as it stands, so it must be a valid column list, and the
    // values come back in that order. Sorting by NUMERO makes the rows comparable with a fixed
    // list.
    QList<QVariantList> gravados(const QString &colunas)
    {
        return d->rows(QStringLiteral("select %1 from RECIBO order by NUMERO").arg(colunas));
    }
    // The CPF is written as bare digits, so that the mask seen in the receipt has to come from the
    // receipt itself.
    int cliente(const QString &nome, const QString &cpf)
    {
        const int c = d->cliente(nome);
        d->exec(QStringLiteral("update CLIENTE set CPF = :cpf where ID = :id"), {{QStringLiteral("cpf"), cpf}, {QStringLiteral("id"), c}});
        return c;
    }

private slots:
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        // Both folders are set inside the temporary directory before TSettings::Initialize runs;
        // cleanup() unsets them after Finalize and removes the directory last.
        qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
        Settings->SetSiteFabricante(QStringLiteral("www.ostrel.example"));
        // The time of day matters too: the printed receipt carries "05/03/2024 10:30:00".
        Relogio::Fixar(QDateTime(Dia, QTime(10, 30, 0)));
        d = std::make_unique<DadosLancamento>();
        imagens = std::make_unique<TImagensDm>();
        recursos = std::make_unique<TResourcesData>();
        empresa = std::make_unique<TEmpresaData>();
        recibos = std::make_unique<TReciboData>();
        relatorios = std::make_unique<TRelatorioData>();
        user = std::make_unique<KitTestResponder>();
        // A city is needed because the receipt takes its place of issue from the company. If
        // Curitiba is not found, the state is inserted first, as the city row carries its id.
        int curitiba = d->categoriasAux->FindCidadeByName(QStringLiteral("Curitiba"));
        if (curitiba <= 0) {
            const int pr = d->novoId();
            d->exec(QStringLiteral("insert into ESTADO (ID, SIGLA, NOME) values (:id, 'PR', 'Paraná')"), {{QStringLiteral("id"), pr}});
            curitiba = d->novoId();
            d->exec(QStringLiteral("insert into CIDADE (ID, NOME, ESTADO_ID) values (:id, 'Curitiba', :e)"),
                    {{QStringLiteral("id"), curitiba}, {QStringLiteral("e"), pr}});
        }
        // The CNPJ is stored without its mask; the receipt must show 11.222.333/0001-81.
        d->exec(QStringLiteral("update EMPRESA set NOME = 'Padaria Aurora', CNPJ = '11222333000181', CIDADE_ID = :c"),
                {{QStringLiteral("c"), curitiba}});
        // The row was changed by SQL after TEmpresaData was created, so its view is refreshed here
        // before any receipt asks for the company.
        empresa->UpdateQRView();
        banco = d->conta(QStringLiteral("Banco"));
    }
    void cleanup()
    {
        QCOMPARE(user->Pending(), 0);
        // The exact reverse of init(): the responder and the services go first, then the data they
        // work on, then the clock and the settings.
        user.reset();
        relatorios.reset();
        recibos.reset();
        empresa.reset();
        recursos.reset();
        imagens.reset();
        d.reset();
        Relogio::Soltar();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        root.reset();
    }

    void receitaComRecibo();
    void despesaInverte();
    void falhaAoGravar();
    void cancelar();
    void transferencia();
};

// An income: the company issues; the words follow the amount; the receipt is printed and
// written with the transaction, numbered after the highest stored receipt.
void tst_TReciboForm::receitaComRecibo()
{
    // An older transaction whose receipt has only its number, 7, filled in; the next one must
    // therefore be 8, shown as "0008".
    const int antigo = d->lancamento(tlReceita, banco, Dia, 10);
    d->exec(QStringLiteral("insert into RECIBO (ID, LANCAMENTO_ID, NUMERO) values (:id, :l, 7)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), antigo}});
    const int maria = cliente(QStringLiteral("Maria Souza"), QStringLiteral("12345678909"));
    // Filled in inside the nested callback and read after both dialogs are closed.
    QString pdf;
    const int id = nova(false, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Buffet"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("1500,75"));
        // Set on the data set's current record instead of through a widget. It must come before
        // recibo(), as the receipt takes its payee from the transaction still being edited.
        d->lanc->qrLancamentos.fieldByName(QStringLiteral("CLIENTE_ID")).setValue(maria);
        recibo(dlg, [&](QWidget *r) {
            QCOMPARE(edit(r, QStringLiteral("edtNumero"))->text(), QStringLiteral("0008"));
            QCOMPARE(edit(r, QStringLiteral("edtValorStr"))->text(),
                     QStringLiteral("um mil, quinhentos reais e setenta e cinco centavos"));
            QCOMPARE(edit(r, QStringLiteral("edtFavorecido"))->text(), QStringLiteral("Maria Souza"));
            QCOMPARE(edit(r, QStringLiteral("edtEmitente"))->text(), QStringLiteral("Padaria Aurora"));
            QCOMPARE(edit(r, QStringLiteral("edtCNPJ"))->text(), QStringLiteral("11.222.333/0001-81"));
            QCOMPARE(edit(r, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Buffet"));
            QCOMPARE(edit(r, QStringLiteral("edtCidade"))->text(), QStringLiteral("Curitiba"));
            QCOMPARE(edit(r, QStringLiteral("edtData"))->text(), QStringLiteral("05/03/2024"));
            // As it is typed.
            QLineEdit *valor = edit(r, QStringLiteral("cedValor"));
            // Typed without digitar() because its closing Tab would hide whether the words change
            // while the field still has the focus. The second pair of keys is added to the first:
            // "10" becomes "1001".
            valor->setFocus();
            valor->selectAll();
            QTest::keyClicks(valor, QStringLiteral("10"));
            QCOMPARE(edit(r, QStringLiteral("edtValorStr"))->text(), QStringLiteral("dez reais"));
            QTest::keyClicks(valor, QStringLiteral("01"));
            QCOMPARE(edit(r, QStringLiteral("edtValorStr"))->text(), QStringLiteral("um mil, um real"));
            QTest::keyClick(valor, Qt::Key_Tab);
            // Printed as it stands, over the dialog.
            clicar(r, QStringLiteral("btImprimir"));
            // The click on btImprimir returns with the preview still open, so the window is looked
            // for among the visible top-level widgets.
            TdxfmPreviewWdxBar *imp = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *x = qobject_cast<TdxfmPreviewWdxBar *>(w); x && x->isVisible())
                    imp = x;
            QVERIFY(imp);
            QCOMPARE(imp->windowModality(), Qt::ApplicationModal);
            // The preview loads its pages after it is shown; exporting waits until that is over.
            QTRY_VERIFY(!imp->Carregando());
            QCOMPARE(imp->windowTitle(), QStringLiteral("Imprimir - Recibo"));
            pdf = saida.filePath(QStringLiteral("recibo.pdf"));
            QVERIFY(imp->ExportarPdf(pdf));
            // The preview deletes itself some time after close(), and the QPointer turns null when
            // it does. Being application modal, it has to be gone before the receipt dialog under
            // it is used again.
            QPointer<TdxfmPreviewWdxBar> fechar(imp);
            imp->close();
            QTRY_VERIFY(!fechar);
            clicar(r, QStringLiteral("btOK"));
        });
        // The receipt's own OK stores nothing yet; it is written when the transaction is saved.
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // The older receipt keeps its empty columns. The new one holds 1001.0, the amount typed in the
    // receipt, not the 1500,75 it was opened with.
    QCOMPARE(gravados(QStringLiteral("NUMERO, LANCAMENTO_ID, VALOR, FAVORECIDO, EMITENTE_NOME, EMITENTE_CNPJ, CIDADE, DATA")),
             (QList<QVariantList>{{7, antigo, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                                  {8, id, 1001.0, QStringLiteral("Maria Souza"), QStringLiteral("Padaria Aurora"),
                                   QStringLiteral("11.222.333/0001-81"), QStringLiteral("Curitiba"), Dia}}));
    // Ligatures ("ﬁ") read back as their letters.
    const QString texto = pdfteste::Texto(pdf, {QStringLiteral("-layout")}).normalized(QString::NormalizationForm_KC);
    // On a failure the message shows the missing text followed by everything read from the PDF.
    for (const QString &t : {QStringLiteral("Recibo"), QStringLiteral("Padaria Aurora"), QStringLiteral("Número: 0008"),
                             QStringLiteral("Valor: 1.001,00"), QStringLiteral("Recebi (emos) de"), QStringLiteral("Maria Souza"),
                             QStringLiteral("a quantia de"), QStringLiteral("um mil, um real"), QStringLiteral("Referente a"),
                             QStringLiteral("Buffet"), QStringLiteral("e para clareza firmo (amos) o presente."),
                             QStringLiteral("Curitiba, 5 de Março de 2024"), QStringLiteral("Assinatura"),
                             QStringLiteral("Emitente"), QStringLiteral("CPF/CNPJ"), QStringLiteral("11.222.333/0001-81"),
                             TituloProduto, QStringLiteral("www.ostrel.example")})
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral("\n") + texto));
    // "Impresso  em: " is drawn with its two blanks; the text read back may show one.
    QVERIFY(texto.contains(QRegularExpression(QStringLiteral("Impresso {1,2}em: 05/03/2024 10:30:00"))));
    // No page footer on a receipt.
    QVERIFY(!texto.contains(QStringLiteral("Página")));
}

// An expense: the payee issues, the company pays; an 11-digit CPF in its mask.
void tst_TReciboForm::despesaInverte()
{
    const int joao = cliente(QStringLiteral("João Pintor"), QStringLiteral("98765432100"));
    const int id = nova(true, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Pintura"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("300"));
        d->lanc->qrLancamentos.fieldByName(QStringLiteral("CLIENTE_ID")).setValue(joao);
        recibo(dlg, [&](QWidget *r) {
            // No receipt is stored when a test starts, so numbering begins at 1.
            QCOMPARE(edit(r, QStringLiteral("edtNumero"))->text(), QStringLiteral("0001"));
            QCOMPARE(edit(r, QStringLiteral("edtFavorecido"))->text(), QStringLiteral("Padaria Aurora"));
            QCOMPARE(edit(r, QStringLiteral("edtEmitente"))->text(), QStringLiteral("João Pintor"));
            QCOMPARE(edit(r, QStringLiteral("edtCNPJ"))->text(), QStringLiteral("987.654.321-00"));
            // No negative amount.
            digitar(edit(r, QStringLiteral("cedValor")), QStringLiteral("-5"));
            // The expected message is queued before the click that brings it up. cleanup() then
            // checks that nothing is left pending, which proves that the message was shown.
            user->Ok(QStringLiteral("O valor do recibo não pode ser negativo."));
            clicar(r, QStringLiteral("btOK"));
            // The refused OK leaves the dialog open, so the amount can be put right and accepted
            // in the same dialog.
            QVERIFY(r->isVisible());
            digitar(edit(r, QStringLiteral("cedValor")), QStringLiteral("300"));
            clicar(r, QStringLiteral("btOK"));
        });
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(gravados(QStringLiteral("NUMERO, LANCAMENTO_ID, FAVORECIDO, EMITENTE_NOME, EMITENTE_CNPJ, VALOR")),
             (QList<QVariantList>{{1, id, QStringLiteral("Padaria Aurora"), QStringLiteral("João Pintor"),
                                   QStringLiteral("987.654.321-00"), 300.0}}));
}

// A save that fails writes neither the transaction nor its receipt; the retry writes both.
void tst_TReciboForm::falhaAoGravar()
{
    // The exception has to exist before the trigger that names it.
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // Refuses only the description 'falha', so the same editor can be saved once the description
    // is changed, with no need to drop the trigger.
    d->exec(QStringLiteral("create trigger T_TESTE for LANCAMENTOS before insert as begin"
                           " if (new.DESCRICAO = 'falha') then exception E_TESTE; end"));
    const int id = nova(false, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("falha"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("80"));
        // Accepted before the failing save, so a receipt is waiting to be written when the
        // transaction is refused.
        recibo(dlg, [&](QWidget *r) { clicar(r, QStringLiteral("btOK")); });
        user->Ok(QStringLiteral("recusado pelo teste"));
        clicar(dlg, QStringLiteral("btnSalvar"));
        QVERIFY(dlg->isVisible());
        // Zero is the right count because init() creates an account but no transaction.
        QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
        QCOMPARE(d->committed(QStringLiteral("select count(*) from RECIBO")).toInt(), 0);
        // Only the description changes and the receipt is not opened again: the retry has to write
        // the one accepted before the failure, which the stored value of 80.0 confirms.
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Encomenda"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(gravados(QStringLiteral("NUMERO, LANCAMENTO_ID, VALOR")), (QList<QVariantList>{{1, id, 80.0}}));
}

// A new receipt cancelled leaves none; an edited one cancelled keeps what was stored.
void tst_TReciboForm::cancelar()
{
    const int id = nova(false, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Aula"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("50"));
        recibo(dlg, [&](QWidget *r) { clicar(r, QStringLiteral("btCancelar")); });
        // The transaction itself is still saved, so the count below shows that the cancelled
        // receipt did not go along with it.
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from RECIBO")).toInt(), 0);

    // Now with a receipt, then edited and cancelled, then edited and kept.
    auto editar = [&](const std::function<void(QWidget *)> &aDrive) {
        // Starts false, so an editor that did not run or did not save fails the check at the end.
        bool salvo = false;
        QVERIFY(DriveModal([&] { salvo = d->lanc->EditarLancamento(id, false); }, [&](QWidget *dlg) {
            aDrive(dlg);
            // The editor is saved even when the receipt was cancelled; a change that leaked out of
            // the cancelled dialog would reach the table here.
            clicar(dlg, QStringLiteral("btnSalvar"));
        }));
        QVERIFY(salvo);
    };
    // The transaction was saved without a receipt, so the button starts a new one. Only the payee
    // is typed; the 50 comes from the transaction.
    editar([&](QWidget *dlg) { recibo(dlg, [&](QWidget *r) {
        digitar(edit(r, QStringLiteral("edtFavorecido")), QStringLiteral("Ana"));
        clicar(r, QStringLiteral("btOK"));
    }); });
    QCOMPARE(gravados(QStringLiteral("FAVORECIDO, VALOR")), (QList<QVariantList>{{QStringLiteral("Ana"), 50.0}}));
    editar([&](QWidget *dlg) { recibo(dlg, [&](QWidget *r) {
        // "0001" and "Ana" show that the stored receipt was opened, not a new one that would be
        // numbered 2.
        QCOMPARE(edit(r, QStringLiteral("edtNumero"))->text(), QStringLiteral("0001"));
        QCOMPARE(edit(r, QStringLiteral("edtFavorecido"))->text(), QStringLiteral("Ana"));
        digitar(edit(r, QStringLiteral("edtFavorecido")), QStringLiteral("Beatriz"));
        digitar(edit(r, QStringLiteral("cedValor")), QStringLiteral("75"));
        clicar(r, QStringLiteral("btCancelar"));
    }); });
    QCOMPARE(gravados(QStringLiteral("FAVORECIDO, VALOR")), (QList<QVariantList>{{QStringLiteral("Ana"), 50.0}}));
    // Cancelling an edit must neither remove the stored receipt nor add a second one.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from RECIBO")).toInt(), 1);
}

// A transfer's receipt: the company issues it to the receiving account.
void tst_TReciboForm::transferencia()
{
    // The receiving account; its name is what the receipt must show as payee.
    const int para = d->conta(QStringLiteral("Poupança"));
    int id = -2;
    QVERIFY(DriveModal([&] { id = d->lanc->NovaTransferencia(banco, -1, -1, 0, -1, Money(), QString()); }, [&](QWidget *dlg) {
        auto *c = Find<QComboBox>(dlg, QStringLiteral("lkpContaPara"));
        // Chosen by the account id kept as item data, not by position. This must be done before
        // the receipt is opened, as the payee is taken from this choice.
        c->setCurrentIndex(c->findData(para));
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Reserva"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("200"));
        recibo(dlg, [&](QWidget *r) {
            QCOMPARE(edit(r, QStringLiteral("edtFavorecido"))->text(), QStringLiteral("Poupança"));
            QCOMPARE(edit(r, QStringLiteral("edtEmitente"))->text(), QStringLiteral("Padaria Aurora"));
            QCOMPARE(edit(r, QStringLiteral("edtValorStr"))->text(), QStringLiteral("duzentos reais"));
            clicar(r, QStringLiteral("btOK"));
        });
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    // One receipt for the whole transfer, tied to the id the editor returned. "Reserva" was typed
    // only in the transfer editor, so the receipt took its description from there.
    QCOMPARE(gravados(QStringLiteral("LANCAMENTO_ID, FAVORECIDO, VALOR, DESCRICAO")),
             (QList<QVariantList>{{id, QStringLiteral("Poupança"), 200.0, QStringLiteral("Reserva")}}));
}

QTEST_MAIN(tst_TReciboForm)
#include "tst_TReciboForm.moc"
