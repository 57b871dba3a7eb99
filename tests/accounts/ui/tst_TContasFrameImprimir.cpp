// The statement's "Imprimir" offscreen on a real data file: the preview of the entries
// grid with the account's name and the period, and the message of an empty statement.
#include "ContasFrameFixture.h"

#include "app/ui/TdxfmPreviewWdxBar.h"
#include "reports/TRelatorioData.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>

class tst_TContasFrameImprimir : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes QtTest skip the test body, so the bodies can use the fixture without
    // checking it.
    void init() { QVERIFY(f.abrir()); }
    void cleanup() { f.fechar(); }

    void imprimirExtrato();
    void extratoVazio();

private:
    cf::Fixture f;
};

void tst_TContasFrameImprimir::imprimirExtrato()
{
    const int c = f.conta(QStringLiteral("Conta Corrente"));
    f.lanc({.tipo = 0, .conta = c, .valor = 120, .descricao = QStringLiteral("Salário")});
    f.lanc({.tipo = 1, .conta = c, .valor = 35.5, .descricao = QStringLiteral("Padaria")});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Conta Corrente"));
    QVERIFY(fr->actImprimir->isEnabled());
    QVERIFY(fr->actImprimirGrid->isEnabled());
    // The printed statements (tests/reports/ui/tst_TExtratoRelQR) sit beside the grid's print.
    QVERIFY(fr->actImprimirExtrato->isEnabled());
    QVERIFY(fr->actExtratoCompleto->isEnabled());

    // Both rounds write the same extrato.pdf, the second over the first. The directory is removed
    // when the test function ends.
    QTemporaryDir pdf;
    // The two actions must lead to the same preview, so both go through the same checks.
    for (QAction *acao : {fr->actImprimir, fr->actImprimirGrid}) {
        QString titulo, filtro;
        int paginas = 0;
        // Title, filter text and page count are copied out while the dialog is open, as its
        // widgets can't be relied on once it closes.
        QVERIFY(kittest::DriveModal([&] { acao->trigger(); }, [&](QWidget *d) {
            auto *w = qobject_cast<TdxfmPreviewWdxBar *>(d);
            QVERIFY(w);
            titulo = w->windowTitle();
            filtro = w->lbTituloRel->text();
            paginas = w->Preview->pageCount();
            // The export has to come before the cancel button, which ends the dialog.
            QVERIFY(w->ExportarPdf(pdf.filePath(QStringLiteral("extrato.pdf"))));
            QTest::mouseClick(w->btCancelar, Qt::LeftButton);
        }));
        QCOMPARE(titulo, QStringLiteral("Lançamentos | Conta Corrente"));
        QCOMPARE(filtro, titulo);
        QCOMPARE(paginas, 1);
        // The pages carry the period under the title, and the entries.
        QProcess texto;
        // The "-" sends the text to standard output. pdftotext must be installed and on the path;
        // otherwise the wait below fails.
        texto.start(QStringLiteral("pdftotext"), {pdf.filePath(QStringLiteral("extrato.pdf")), QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(20000));
        const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
        // Filtro() is the period as the frame describes it, so screen and paper are compared.
        for (const QString &esperado : {titulo, fr->Filtro(), QStringLiteral("Salário"), QStringLiteral("Padaria")})
            QVERIFY2(lido.contains(esperado), qPrintable(esperado));
    }
}

void tst_TContasFrameImprimir::extratoVazio()
{
    f.conta(QStringLiteral("Sem movimento"));
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Sem movimento"));
    KitTestResponder user;
    // Queued first, because the message is modal and opens inside trigger().
    user.Ok(TRelatorioData::MsgSemResultado);
    fr->actImprimir->trigger();
    QCOMPARE(user.Texts(), QStringList{TRelatorioData::MsgSemResultado});
    // The message must replace the preview, not come before it.
    QVERIFY(!kittest::ActiveModal());
}

QTEST_MAIN(tst_TContasFrameImprimir)
#include "tst_TContasFrameImprimir.moc"
