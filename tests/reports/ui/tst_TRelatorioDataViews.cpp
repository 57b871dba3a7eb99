// The print preview offscreen over a real data file: a grid's pages saved as PDF and read
// back with pdftotext, printing once per click to a PDF printer, the printer and page
// dialogs answered by a stand-in, page and zoom buttons, and "Enviar por e-mail..." against
// the loopback SMTP server with the temporary PDF gone afterwards in every outcome.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "SmtpTestServer.h"
#include "TestDataFile.h"

#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "app/znEncryption.h"
#include "base/kxWindows.h"
#include "contacts/EnvioEmail.h"
#include "contacts/TEmpresaData.h"
#include "contacts/ui/TEnviarEmailForm.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "base/znDialogs.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEngine>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// These values go in at one end and are looked for at the other: Empresa is written to the EMPRESA
// table in initTestCase, Titulo and Periodo are handed to the preview, and the tests search the
// PDF text for them. Their accents have to survive the way through, and the bar in Titulo must not
// reach a suggested file name.
const QString Empresa = QStringLiteral("Padaria São João");
const QString Titulo = QStringLiteral("Lançamentos | Conta Corrente");
const QString Periodo = QStringLiteral("de 01/03/2026 até 31/03/2026");

// Runs the external pdftotext and returns what it prints; "-" as the output name sends the text to
// standard output. A tool that does not start, takes longer than 20 seconds or ends with an error
// gives an empty string, so a search for expected text then fails.
QString pdfTexto(const QString &aArquivo, const QStringList &anOpcoes = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), anOpcoes + QStringList{aArquivo, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext ends each page with a form feed, so three pages give three of them. When the text
// cannot be read the result is 0, which the "at least 3" checks refuse.
int paginasPdf(const QString &aArquivo)
{
    return int(pdfTexto(aArquivo).count(QLatin1Char('\f')));
}

// Every "Rel-" file under a folder.
QStringList arquivosRel(const QString &aPasta)
{
    QStringList r;
    QDirIterator it(aPasta, {QStringLiteral("Rel-*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

} // namespace

// The data file, the model and the grid are built once in initTestCase and shared by the tests. A
// test that changes them has to put them back or set them anew at its start, as comoAGradeMostra
// does with the grouping and enviarPorEmail with the mail account.
class tst_TRelatorioDataViews : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TestDataFile> m_file;
    // Parent of the connection and of the data modules. cleanupTestCase deletes its children by
    // hand, because their order matters.
    std::unique_ptr<QObject> m_modulos;
    // Owned by m_modulos, so it is not deleted through this pointer.
    TConnection *m_conn = nullptr;
    std::unique_ptr<SmtpTestServer> m_smtp;
    std::unique_ptr<QStandardItemModel> m_modelo;
    std::unique_ptr<kit::GridView> m_grade;
    // Takes the PDFs the tests write. Each test uses file names of its own, so one test's output
    // cannot pass for another's.
    QTemporaryDir m_saida;

    void exec(const QString &sql, const QVariantMap &params = {})
    {
        // The statement runs in the connection's own transaction. commitRetaining makes it
        // permanent but keeps that transaction open, so the next statement can follow without
        // starting a new one.
        fb::execSql(m_conn->Database(), m_conn->Transaction(), sql, params);
        m_conn->Transaction().commitRetaining();
    }

    // 120 entries over two categories; the 37th is the one the tests look for.
    void montarGrade()
    {
        m_modelo = std::make_unique<QStandardItemModel>(0, 3);
        m_modelo->setHorizontalHeaderLabels({"DESCRICAO", "CATEGORIA", "VALOR"});
        // Odd rows are "Padaria" and even rows "Mercado", 60 of each: row 1 is "Lançamento 001",
        // Padaria, "1,50", and row 2 is "Lançamento 002", Mercado, "2,50". The three-digit padding
        // keeps one row's text from being found inside another's.
        for (int i = 1; i <= 120; ++i) {
            const QString descricao = i == 37 ? QStringLiteral("Pão de queijo do Zé")
                                              : QStringLiteral("Lançamento %1").arg(i, 3, 10, QLatin1Char('0'));
            // The model takes ownership of the items.
            m_modelo->appendRow({new QStandardItem(descricao),
                                 new QStandardItem(i % 2 ? QStringLiteral("Padaria") : QStringLiteral("Mercado")),
                                 new QStandardItem(QStringLiteral("%1,50").arg(i))});
        }
        m_grade = std::make_unique<kit::GridView>();
        m_grade->SetModel(m_modelo.get());
        m_grade->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))->SetWidth(260);
        m_grade->AddColumn(QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"))->SetWidth(140);
        kit::GridColumn *valor = m_grade->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
        valor->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The count in the footer is 120, which comoAGradeMostra looks for while half of the rows
        // are hidden.
        m_grade->ColumnByFieldName(QStringLiteral("DESCRICAO"))->SetFooterKind(kit::SummaryKind::Count);
        m_grade->SetFooterVisible(true);
    }

    // The preview of the test grid, made as Preview makes it but not run modally.
    std::unique_ptr<TdxfmPreviewWdxBar> janela(const QString &aTitulo, int *impressoes = nullptr, bool retrato = true)
    {
        // The document is taken from the grid at this point, so grouping and collapsing have to be
        // done before the call. The lambda keeps its own copy, which lives as long as the window's
        // painter. The counter is kept as a pointer, so the caller's int must outlive the window.
        const TDocumentoRelatorio doc = TRelatorioDataViews::Documento(m_grade.get(), aTitulo, Periodo, 100);
        return std::make_unique<TdxfmPreviewWdxBar>(
            aTitulo, TRelatorioData::Estilo(retrato), [doc, impressoes](QPagedPaintDevice &d) {
                // The preview paints into pictures; a print goes to the PDF engine.
                if (impressoes && d.paintEngine() && d.paintEngine()->type() == QPaintEngine::Pdf)
                    ++*impressoes;
                return doc.Desenhar(d);
            });
    }

    // Sends a real press and release to the button, so a disabled button does not react.
    static void clicar(TznButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        // Skipping here skips the tests too, but cleanupTestCase still runs and so has to cope
        // with members that were never filled.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_root = std::make_unique<QTemporaryDir>();
        // Both variables point into the temporary root and are set before TSettings::Initialize,
        // so that they are in place from the first use of the settings.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
        // salvarComoPdf expects this site in the printed text.
        Settings->SetSiteFabricante(QStringLiteral("www.ostrel.example"));
        m_smtp = std::make_unique<SmtpTestServer>();
        QVERIFY2(m_smtp->Pronto(), "the test SMTP servers did not start");
        DefinirCertificadosEmail(m_smtp->Certificados());

        m_file = std::make_unique<TestDataFile>();
        QVERIFY(m_file->copyTemplate());
        m_modulos = std::make_unique<QObject>();
        // Created first among the children of m_modulos, so the reverse deletion in
        // cleanupTestCase takes it last, after the modules that came later.
        m_conn = new TConnection(m_modulos.get());
        m_conn->Conectar(m_file->path());
        exec(QStringLiteral("update EMPRESA set NOME = :n, TELEFONE = '(41) 3333-4444', WEB = 'www.padaria.example'"),
             {{QStringLiteral("n"), Empresa}});
        // The table is emptied first, so account 7 is the only one there is and any other number
        // is an account that does not exist.
        exec(QStringLiteral("delete from CONTA_EMAIL"));
        // The account points at the loopback server's "plain" port, with SSL and TLS off. The
        // password is stored in its encoded form, through EncodeText6, not as plain text.
        exec(QStringLiteral("insert into CONTA_EMAIL (ID, NOME, REM_EMAIL, REM_NOME, SMTP, PORTA, USUARIO, SENHA, SSL,"
                            " TLS, TESTE_OK, PUBLICO, ASSINATURA) values (7, 'Relatórios', 'relatorios@example.test',"
                            " 'Relatórios', '127.0.0.1', :porta, :usuario, :senha, 0, 0, 1, 1, 'Att.')"),
             {{QStringLiteral("porta"), m_smtp->Porta(QStringLiteral("plain"))},
              {QStringLiteral("usuario"), QLatin1String(SmtpTestServer::Usuario)},
              {QStringLiteral("senha"), EncodeText6(QLatin1String(SmtpTestServer::Senha))}});
        exec(QStringLiteral("update CONFIG set CT_EMAIL_REL_ID = 7"));
        // The modules come after the SQL above, so what they load already has the test values.
        // Their pointers are not kept because m_modulos owns them.
        new TConfigData(m_modulos.get());
        new TImagensDm(m_modulos.get());
        new TEmpresaData(m_modulos.get());
        new TRelatorioData(m_modulos.get());
        montarGrade();
    }
    void cleanupTestCase()
    {
        // The grid goes before the model it shows.
        m_grade.reset();
        m_modelo.reset();
        if (m_modulos) {
            // The loop walks a copy of the list, since deleting a child removes it from its
            // parent's own list. Going backwards frees TRelatorioData first and the connection
            // last; left to itself, QObject would delete the children in order of creation and
            // start with the connection.
            const QObjectList filhos = m_modulos->children();
            for (auto it = filhos.crbegin(); it != filhos.crend(); ++it)
                delete *it;
        }
        m_modulos.reset();
        // The data file is removed only once the connection to it is gone.
        m_file.reset();
        DefinirCertificadosEmail(QString());
        m_smtp.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void salvarComoPdf();
    void comoAGradeMostra();
    void gradeVaziaArvoreVazia();
    void imprimirUmaVez();
    void mudarImpressoraEConfigurarPagina();
    void paginasEZoom();
    void enviarPorEmail_data();
    void enviarPorEmail();
    void nomeDoArquivo_data();
    void nomeDoArquivo();
};

void tst_TRelatorioDataViews::salvarComoPdf()
{
    const QString arquivo = m_saida.filePath(QStringLiteral("extrato.pdf"));
    KitFakeFileChooser escolha;
    // The answers are used in order: the first click on "save" gets a cancel, the second gets the
    // file.
    escolha.PresetCancel().Preset(arquivo);
    // Preview does not return while its window is open, so the second lambda works on the window
    // from inside. A QVERIFY that fails there leaves the lambda only, though the test is still
    // marked as failed.
    QVERIFY(kittest::DriveModal([&] { TRelatorioDataViews::Preview(m_grade.get(), Titulo, Periodo, true, 100); },
                                [&](QWidget *d) {
                                    auto *f = qobject_cast<TdxfmPreviewWdxBar *>(d);
                                    QVERIFY(f);
                                    QCOMPARE(f->windowTitle(), Titulo);
                                    QCOMPARE(f->lbTituloRel->text(), Titulo);
                                    QVERIFY(f->isMaximized());
                                    // Cancelled: nothing is written.
                                    clicar(f->btSavePdf);
                                    QVERIFY(!QFile::exists(arquivo));
                                    clicar(f->btSavePdf);
                                    // Saving leaves the preview open, unlike printing with
                                    // btImprimir, so it has to be closed by its own button.
                                    QVERIFY(f->isVisible());
                                    clicar(f->btCancelar);
                                }));
    // Two requests show that the cancelled click did ask for a file and did not just do nothing.
    QCOMPARE(escolha.Requests().size(), 2);
    const kit::FileChooserRequest pedido = escolha.Requests().first();
    QCOMPARE(pedido.kind, kit::FileChooserKind::Save);
    // The bar of the caption is turned into a hyphen: "Lançamentos | Conta Corrente" becomes
    // "Lançamentos - Conta Corrente". The suffix is not part of the name but travels in
    // defaultSuffix.
    QCOMPARE(pedido.directory, QStringLiteral("Lançamentos - Conta Corrente"));
    QCOMPARE(pedido.filter, QStringLiteral("Arquivos PDF (*.pdf);;Todos os arquivos ( *.*)"));
    QCOMPARE(pedido.defaultSuffix, QStringLiteral("pdf"));

    const QString texto = pdfTexto(arquivo);
    // Row 37 and row 120 are both looked for, so the rows must run on past the first page down to
    // the last one.
    for (const QString &esperado : {Titulo, Periodo, Empresa, QString(36, QLatin1Char('_')),
                                    QStringLiteral("(41) 3333-4444 | www.padaria.example"),
                                    QStringLiteral("Pão de queijo do Zé"), QStringLiteral("Lançamento 120"),
                                    QStringLiteral("Descrição"), TituloProduto, QStringLiteral("www.ostrel.example")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado));
    // The house header and footer on every page.
    const int paginas = paginasPdf(arquivo);
    // With a single page the counts below would prove little. With 4 pages, for example, the
    // company and the product title must each be found exactly 4 times.
    QVERIFY2(paginas >= 3, qPrintable(QString::number(paginas)));
    QCOMPARE(int(texto.count(Empresa)), paginas);
    QCOMPARE(int(texto.count(TituloProduto)), paginas);
}

void tst_TRelatorioDataViews::comoAGradeMostra()
{
    // Grouped by category with "Mercado" collapsed: its rows stay out, its group row prints.
    m_grade->ColumnByFieldName(QStringLiteral("CATEGORIA"))->SetGroupIndex(0);
    // Everything is opened first, so that the collapse below leaves "Mercado" as the one closed
    // group whatever state the tree was in.
    m_grade->FullExpand();
    const QList<QModelIndex> grupos = m_grade->GroupModel()->GroupIndexes();
    QCOMPARE(grupos.size(), 2);
    // The group is found by its value, so the test does not depend on the order of the groups.
    for (const QModelIndex &g : grupos)
        if (g.data(kit::GridGroupModel::GroupValueRole).toString() == QLatin1String("Mercado"))
            m_grade->Tree()->collapse(g);
    // Made after the collapse, because the document takes the rows as the grid shows them now. The
    // last argument asks for landscape.
    auto w = janela(Titulo, nullptr, false);
    const QString arquivo = m_saida.filePath(QStringLiteral("agrupado.pdf"));
    QVERIFY(w->ExportarPdf(arquivo));
    // The grid is shared, so the grouping is taken off again for the tests that follow.
    m_grade->ColumnByFieldName(QStringLiteral("CATEGORIA"))->SetGroupIndex(-1);

    // "-layout" keeps the cells of a printed row on one line of text, so a group's caption and
    // value can be searched for as one string.
    const QString texto = pdfTexto(arquivo, {QStringLiteral("-layout")});
    QVERIFY(texto.contains(QStringLiteral("Categoria: Mercado")));
    QVERIFY(texto.contains(QStringLiteral("Categoria: Padaria")));
    // Entry 1 is odd and belongs to the open "Padaria"; entry 2 is even and is hidden with
    // "Mercado". Entry 120 is hidden as well, with its value "120,50", so the 120 looked for below
    // does not come from a row.
    QVERIFY(texto.contains(QStringLiteral("Lançamento 001")));
    QVERIFY(!texto.contains(QStringLiteral("Lançamento 002")));
    // The footer counts every row, as the grid's does.
    QVERIFY(texto.contains(QStringLiteral("120")));
    // Landscape A4.
    QProcess info;
    // pdfinfo gives the size in points, width first. A4 is 595 x 842 upright, so 842 x 595 is the
    // page lying on its side.
    info.start(QStringLiteral("pdfinfo"), {arquivo});
    QVERIFY(info.waitForFinished(20000));
    const QString saida = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(saida.contains(QRegularExpression(QStringLiteral("Page size: +842 x 595 "))), qPrintable(saida));
}

void tst_TRelatorioDataViews::gradeVaziaArvoreVazia()
{
    QStandardItemModel vazio(0, 1);
    vazio.setHorizontalHeaderLabels({"DESCRICAO"});
    kit::GridView grade;
    grade.SetModel(&vazio);
    grade.AddColumn(QStringLiteral("DESCRICAO"));
    KitTestResponder user;
    user.Ok(TRelatorioData::MsgSemResultado);
    // Called without DriveModal on purpose: with no rows Preview has to give the message and
    // return by itself, and a window opened here would have nobody to close it.
    TRelatorioDataViews::Preview(&grade, Titulo, QString(), true, 100);
    QCOMPARE(user.Requests().size(), 1);
    QVERIFY(!kittest::ActiveModal());

    // A tree opens even when empty; a filled one prints its expanded branches.
    QStandardItemModel arvore;
    QTreeView tree;
    tree.setModel(&arvore);
    // Set from inside the window, as proof that the empty tree did open one.
    bool aberto = false;
    QVERIFY(kittest::DriveModal([&] { TRelatorioDataViews::Preview(&tree, QStringLiteral("Plano"), QString(), true, 100); },
                                [&](QWidget *d) {
                                    aberto = true;
                                    clicar(qobject_cast<TdxfmPreviewWdxBar *>(d)->btCancelar);
                                }));
    QVERIFY(aberto);
    auto *receita = new QStandardItem(QStringLiteral("Receita"));
    receita->appendRow(new QStandardItem(QStringLiteral("Salário")));
    auto *despesa = new QStandardItem(QStringLiteral("Despesa"));
    despesa->appendRow(new QStandardItem(QStringLiteral("Aluguel")));
    arvore.appendRow(receita);
    arvore.appendRow(despesa);
    // "Despesa" stays closed, so "Aluguel" must be missing from the document.
    tree.expand(receita->index());
    const TDocumentoRelatorio doc = TRelatorioDataViews::Documento(&tree, QStringLiteral("Plano"), QString(), 100);
    QStringList linhas;
    // Each line becomes its level in spaces plus the text of its first cell. Top branches have
    // level 1 and their children level 2, hence one space before "Receita" and two before
    // "Salário".
    for (const TDocumentoRelatorio::Linha &l : doc.Linhas)
        linhas << QString(l.Nivel, QLatin1Char(' ')) + l.Celulas.value(0).Texto;
    QCOMPARE(linhas, (QStringList{" Receita", "  Salário", " Despesa"}));
}

void tst_TRelatorioDataViews::imprimirUmaVez()
{
    // A PDF printer with a file: "Imprimir" prints at once and closes; the second click of
    // a double click prints nothing.
    int impressoes = 0;
    auto w = janela(Titulo, &impressoes);
    const QString arquivo = m_saida.filePath(QStringLiteral("impresso.pdf"));
    // A file name ending in .pdf makes QPrinter write PDF, so no printer is needed and the counter
    // in janela sees a PDF engine.
    w->Impressora()->setOutputFileName(arquivo);
    // Starts at a value that is not mrOk, so the check below can only pass on what exec returned.
    int resultado = -1;
    QVERIFY(kittest::DriveModal([&] { resultado = w->exec(); }, [&](QWidget *) {
        // Both clicks come before exec has returned, as in a fast double click. The second one
        // finds a window that has already printed.
        w->btImprimir->click();
        w->btImprimir->click();
    }));
    QCOMPARE(impressoes, 1);
    QCOMPARE(resultado, int(kit::mrOk));
    QVERIFY(paginasPdf(arquivo) >= 3);

    // No printer and no file: the print dialog comes first; a click while it is up is dropped.
    impressoes = 0;
    w = janela(Titulo, &impressoes);
    const QString outro = m_saida.filePath(QStringLiteral("escolhido.pdf"));
    KitFakePrintDialogs dialogos;
    // This runs in place of the dialog, so the click inside it arrives while the dialog counts as
    // open. Returning true accepts the dialog, and the file set on the printer is where the print
    // then goes.
    dialogos.Preset([&](const kit::PrintDialogRequest &r) {
        w->btImprimir->click();
        r.printer->setOutputFileName(outro);
        return true;
    });
    QVERIFY(kittest::DriveModal([&] { resultado = w->exec(); }, [&](QWidget *) {
        QCOMPARE(w->lbNomeImpressora->text(), QStringLiteral("Nenhuma impressora"));
        w->btImprimir->click();
    }));
    // One request and one print for two clicks: the inner click opened no second dialog.
    QCOMPARE(dialogos.Requests().size(), 1);
    QCOMPARE(dialogos.Requests().first().kind, kit::PrintDialogKind::Print);
    QCOMPARE(impressoes, 1);
    QCOMPARE(resultado, int(kit::mrOk));
    QVERIFY(QFile::exists(outro));
}

void tst_TRelatorioDataViews::mudarImpressoraEConfigurarPagina()
{
    int impressoes = 0;
    auto w = janela(Titulo, &impressoes);
    const QString arquivo = m_saida.filePath(QStringLiteral("outra-impressora.pdf"));
    KitFakePrintDialogs dialogos;
    // Three answers in the order of the clicks below: the printer dialog cancelled, the printer
    // dialog with a file chosen, then the page set-up.
    dialogos.PresetCancel()
        .Preset([&](const kit::PrintDialogRequest &r) {
            r.printer->setOutputFileName(arquivo);
            return true;
        })
        .Preset([&](const kit::PrintDialogRequest &r) {
            // A second click while the page set-up is up opens nothing.
            w->cxButton1->click();
            r.printer->setPageOrientation(QPageLayout::Landscape);
            return true;
        });
    QVERIFY(kittest::DriveModal([&] { w->exec(); }, [&](QWidget *) {
        // Cancelling the dialog prints nothing and leaves the window open.
        clicar(w->btConfigurar);
        QCOMPARE(impressoes, 0);
        QVERIFY(w->isVisible());
        // Choosing a printer prints at once, but the window stays, where btImprimir would close
        // it. The label then names the file instead of a printer.
        clicar(w->btConfigurar);
        QCOMPARE(impressoes, 1);
        QVERIFY(w->isVisible());
        QCOMPARE(w->lbNomeImpressora->text(), QStringLiteral("Arquivo PDF: outra-impressora.pdf"));
        QCOMPARE(w->lbTituloRel->text(), Titulo);
        clicar(w->cxButton1);
        // janela opened the preview upright, so landscape here comes from the page set-up.
        QCOMPARE(w->Preview->orientation(), QPageLayout::Landscape);
        clicar(w->btCancelar);
    }));
    // Three clicks from outside and three requests, so the click made inside the page set-up added
    // none.
    QCOMPARE(dialogos.Requests().size(), 3);
    QCOMPARE(dialogos.Requests().at(2).kind, kit::PrintDialogKind::PageSetup);
    QCOMPARE(dialogos.Requests().at(2).title, QStringLiteral("Configurar Página"));
    QVERIFY(QFile::exists(arquivo));
}

void tst_TRelatorioDataViews::paginasEZoom()
{
    auto w = janela(Titulo);
    QVERIFY(kittest::DriveModal([&] { w->exec(); }, [&](QWidget *) {
        QPrintPreviewWidget *p = w->Preview;
        const int total = p->pageCount();
        QVERIFY(total >= 3);
        QCOMPARE(w->lbNumPagina->text(), QStringLiteral("1"));
        // The back button is enabled on opening although page 1 is shown. The click leaves the
        // page at 1 and turns the button off.
        QVERIFY(w->btPagAnt->isEnabled());
        clicar(w->btPagAnt);
        QCOMPARE(w->lbNumPagina->text(), QStringLiteral("1"));
        QVERIFY(!w->btPagAnt->isEnabled());
        QVERIFY(w->btPagProx->isEnabled());
        // From page 1 it takes total - 1 clicks to reach the last page: 3 clicks for 4 pages.
        for (int i = 1; i < total; ++i)
            clicar(w->btPagProx);
        QCOMPARE(w->lbNumPagina->text(), QString::number(total));
        QVERIFY(!w->btPagProx->isEnabled());
        QVERIFY(w->btPagAnt->isEnabled());

        // Zoom is compared in whole percent to keep floating-point noise out. One click is 10
        // points: from 100, one step in gives 110 and two steps out give 90.
        const int zoom = qRound(p->zoomFactor() * 100);
        clicar(w->btZoomIn);
        QCOMPARE(qRound(p->zoomFactor() * 100), zoom + 10);
        clicar(w->btZoomOut);
        clicar(w->btZoomOut);
        QCOMPARE(qRound(p->zoomFactor() * 100), zoom - 10);
        clicar(w->btZoomFit);
        QCOMPARE(p->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The fitted factor is kept so that the second button can be shown to return to the same
        // width after a zoom in between.
        const qreal ajustado = p->zoomFactor();
        clicar(w->btZoomIn);
        clicar(w->btZoomWisdth);
        QCOMPARE(p->zoomMode(), QPrintPreviewWidget::FitToWidth);
        QCOMPARE(p->zoomFactor(), ajustado);
        clicar(w->btCancelar);
    }));
}

void tst_TRelatorioDataViews::enviarPorEmail_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("anexo");
    // An empty "anexo" means that no message may arrive at the server.
    QTest::newRow("sent") << "enviado" << "Fluxo de caixa" << "Rel-Fluxo de caixa.pdf";
    // Slashes and the colon turn into hyphens while dots and spaces stay: "../../a/b" gives
    // "..-..-a-b" and ": 03/2026" gives "- 03-2026". With no separator left, the dots cannot lead
    // to another folder.
    QTest::newRow("path in the caption") << "enviado" << "Contas ../../a/b: 03/2026"
                                         << "Rel-Contas ..-..-a-b- 03-2026.pdf";
    QTest::newRow("send failed") << "falhou" << "Contas/03" << "";
    QTest::newRow("cancelled") << "cancelado" << "Contas" << "";
    QTest::newRow("no account") << "semConta" << "Contas" << "";
}

void tst_TRelatorioDataViews::enviarPorEmail()
{
    QFETCH(QString, caso);
    QFETCH(QString, titulo);
    QFETCH(QString, anexo);
    // The server is shared by the data rows, so messages of an earlier row are dropped before
    // counting.
    m_smtp->Limpar();
    // 99 is not in CONTA_EMAIL, which holds account 7 alone.
    const int contaRel = caso == QLatin1String("semConta") ? 99 : 7;
    exec(QStringLiteral("update CONFIG set CT_EMAIL_REL_ID = :id"), {{QStringLiteral("id"), contaRel}});
    // The port is written for each row, also for the working server, because the failing row
    // leaves the "reject" port behind in the table.
    const QString servidor = caso == QLatin1String("falhou") ? QStringLiteral("reject") : QStringLiteral("plain");
    exec(QStringLiteral("update CONTA_EMAIL set PORTA = :p where ID = 7"), {{QStringLiteral("p"), m_smtp->Porta(servidor)}});
    // An open query keeps the row it has read, so it is closed and opened to take in the new
    // account number.
    ConfigData->qrViewConfig.close();
    ConfigData->qrViewConfig.open();

    KitTestResponder user;
    if (caso == QLatin1String("enviado"))
        user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
    else if (caso == QLatin1String("falhou"))
        user.Ok(QStringLiteral("Não foi possível enviar o e-mail."));
    else if (caso == QLatin1String("semConta"))
        user.Ok(QStringLiteral("(código 99) não existe mais"));
    auto w = janela(titulo);
    QString pdfVisto;
    // One step for each window in turn: the preview, the mail form, and the preview again. The
    // steps hold references to locals of this function, which is fine because DriveSequence is
    // called before they go.
    QList<std::function<void(QWidget *)>> passos;
    const bool semConta = caso == QLatin1String("semConta");
    passos << [&](QWidget *) {
        clicar(w->cxButton2);
        // Without an account no mail form follows, so this step closes the preview itself.
        if (semConta)
            clicar(w->btCancelar);
    };
    if (!semConta)
        passos << [&](QWidget *d) {
            auto *f = qobject_cast<TEnviarEmailForm *>(d);
            QVERIFY(f);
            QCOMPARE(f->edtAssunto->text(), QStringLiteral("Relatório: ") + titulo);
            QCOMPARE(f->cbPara->currentText(), QString());
            // The path is read while the form is up, when the file must exist, and is used after
            // the windows are closed to show that it has gone.
            pdfVisto = f->lvAnexos->item(0)->data(Qt::UserRole).toString();
            QVERIFY(QFile::exists(pdfVisto));
            if (caso == QLatin1String("cancelado")) {
                clicar(f->btCancelar);
                return;
            }
            f->cbPara->setEditText(caso == QLatin1String("falhou") ? QLatin1String(SmtpTestServer::RecusadoEmail)
                                                                   : QStringLiteral("destino@example.test"));
            clicar(f->btEnviar);
            // A form still open after sending, as when sending fails, is cancelled so that the
            // remaining step reaches the preview.
            if (f->isVisible())
                clicar(f->btCancelar);
        };
    if (!semConta)
        passos << [&](QWidget *) { clicar(w->btCancelar); };
    QVERIFY(kittest::DriveSequence([&] { w->exec(); }, passos));

    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    if (anexo.isEmpty()) {
        QVERIFY(recebidas.isEmpty());
    } else {
        QCOMPARE(recebidas.size(), 1);
        const QJsonObject m = recebidas.first();
        // The subject keeps the caption as typed, slashes included; the cleaning applies to the
        // file name alone.
        QCOMPARE(m.value(QLatin1String("headers")).toObject().value(QLatin1String("subject")).toString(),
                 QStringLiteral("Relatório: ") + titulo);
        const QJsonArray anexos = m.value(QLatin1String("attachments")).toArray();
        QCOMPARE(anexos.size(), 1);
        QCOMPARE(anexos[0][QLatin1String("filename")].toString(), anexo);
        // The decoded content has to start as a PDF does, so an empty or wrong attachment fails.
        QVERIFY(QByteArray::fromBase64(anexos[0][QLatin1String("content")].toString().toLatin1()).startsWith("%PDF"));
    }
    // The PDF lived in a folder of its own under the temporary folder, gone now.
    if (caso != QLatin1String("semConta"))
        QVERIFY(pdfVisto.startsWith(GetTempFolder()));
    // Only the case without an account may lack a path; otherwise the mail form was never reached.
    QVERIFY(!pdfVisto.isEmpty() || caso == QLatin1String("semConta"));
    // The folder that held the file must be gone too, not just the file. The two checks after it
    // search the temporary folder for leftovers under other paths.
    QVERIFY(!QFileInfo::exists(QFileInfo(pdfVisto).path()) || pdfVisto.isEmpty());
    QCOMPARE(arquivosRel(GetTempFolder()), QStringList());
    QCOMPARE(QDir(GetTempFolder()).entryList({QStringLiteral("qvr.rel.*")}, QDir::Dirs), QStringList());
}

void tst_TRelatorioDataViews::nomeDoArquivo_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("nome");
    QTest::newRow("plain") << "Fluxo de caixa" << "Rel-Fluxo de caixa.pdf";
    // The doubled backslash is a single one in the caption. It and both slashes become hyphens,
    // and the dots between them stay.
    QTest::newRow("separators and dots") << "a/../b\\c" << "Rel-a-..-b-c.pdf";
    // Seven reserved characters in a row give one hyphen, not seven.
    QTest::newRow("reserved characters in a run") << "x:*?\"<>|y" << "Rel-x-y.pdf";
    // The bar becomes a hyphen between its two spaces, and the pair of carriage return and line
    // feed gives a single one.
    QTest::newRow("line break") << "Lista | Clientes\r\nAgrupado por Cidade" << "Rel-Lista - Clientes-Agrupado por Cidade.pdf";
    // A caption of blanks leaves no name, so "Relatorio" stands in for it.
    QTest::newRow("nothing left") << "  " << "Rel-Relatorio.pdf";
}

void tst_TRelatorioDataViews::nomeDoArquivo()
{
    QFETCH(QString, caption);
    QFETCH(QString, nome);
    QCOMPARE(TRelatorioData::NomeArquivoEmail(caption), nome);
}

QTEST_MAIN(tst_TRelatorioDataViews)
#include "tst_TRelatorioDataViews.moc"
