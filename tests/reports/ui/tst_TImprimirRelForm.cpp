// The band reports over a real data file: TQrModelReport's page header (logo from the
// stored bytes, company name, title) and footer on every page, the column header repeated,
// child bands on their condition, the summary, an empty report; and the print dialog
// offscreen: its caption once loaded, orientation, the navigation strip's mouse bands, PDF
// through the file chooser with its question, a folder that cannot be written, e-mail to
// the loopback SMTP server with no "Rel-" file left, and the report freed on close.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "PdfTeste.h"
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
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TImprimirRelForm.h"
#include "reports/ui/TQrModelReport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Prints a small report class, TRelTeste, to PDF and reads the pages back, then drives the print
// dialog through preview, export and e-mail. initTestCase builds the modules by hand over a copy
// of the template data file and points the report's e-mail account at a local SMTP server. Tests
// change the company or the account through exec, then create a new report that must pick up the
// change. Reports given to the dialog are allocated on the heap and freed by it on closing, while
// those printed directly live on the stack. The clock is fixed before each test and released after
// it.
const QString Empresa = QStringLiteral("Padaria São João");

// A report of its own lines: a column header, one detail per line, a child band under the
// lines marked with "*", and a summary.
class TRelTeste : public TQrModelReport
{
public:
    // Read through the bands' functions while printing, so the record count and the total follow
    // its current content.
    QStringList Linhas;
    // Sets up the bands as functions that hold this object's address, so it has to stay in place
    // for as long as it can be printed. IrPara stores the record to print, and the detail and
    // child bands read their line through it.
    explicit TRelTeste(const QStringList &aLinhas) : Linhas(aLinhas)
    {
        SetTitulo(QStringLiteral("Extrato de teste"));
        Bandas.Registros = [this] { return int(Linhas.size()); };
        Bandas.IrPara = [this](int r) { m_atual = r; };
        // Captured by value in each band below: it is a local of the constructor, and the bands
        // are drawn long after that has returned.
        auto texto = [](QPainter &p, const QRectF &r, const QString &t) {
            p.setFont(Fonte(12));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, t);
        };
        // The column header is added before the title band; the tests check that it appears on
        // every page and the title band only on the first.
        Bandas.Adicionar(TBandasRelatorio::TipoBanda::CabecalhoColunas, 7,
                         [texto](QPainter &p, const QRectF &r, const auto &) { texto(p, r, QStringLiteral("Descrição do item")); });
        Bandas.Adicionar(TBandasRelatorio::TipoBanda::Titulo, 7,
                         [texto](QPainter &p, const QRectF &r, const auto &) { texto(p, r, QStringLiteral("Saldo anterior: 0,00")); });
        Bandas.Adicionar(TBandasRelatorio::TipoBanda::Detalhe, 6,
                         [this, texto](QPainter &p, const QRectF &r, const auto &) { texto(p, r, Linhas.at(m_atual)); });
        // Adicionar gives back the new band, which lets its condition be set in the same
        // statement. The condition looks at the current record: "Item 050*" gets a remark line,
        // "Item 051" none.
        Bandas.Adicionar(TBandasRelatorio::TipoBanda::Filha, 6,
                         [this, texto](QPainter &p, const QRectF &r, const auto &) {
                             texto(p, r, QStringLiteral("Observação de ") + Linhas.at(m_atual));
                         })
            .Imprimir = [this](const auto &) { return Linhas.at(m_atual).endsWith(u'*'); };
        // Does not touch m_atual, so it can also print when there are no records and gives "Total
        // de linhas: 0".
        Bandas.Adicionar(TBandasRelatorio::TipoBanda::Resumo, 10, [this, texto](QPainter &p, const QRectF &r, const auto &) {
            texto(p, r, QStringLiteral("Total de linhas: %1").arg(Linhas.size()));
        });
    }

private:
    // No record yet. The detail band would index with -1 if it were drawn before IrPara, so the
    // record has to be set first.
    int m_atual = -1;
};

// Numbers are padded to three digits, so "Item 001" is not also found inside another item's text.
// Every 50th line ends in "*": linhas(120) marks 050 and 100, and linhas(10) marks none.
QStringList linhas(int n)
{
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << QStringLiteral("Item %1%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 50 == 0 ? QStringLiteral("*") : QString());
    return r;
}

// Encodes a one-colour picture of the given size in memory, in the form in which LOGO_IMG stores
// it.
QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Searches subfolders too, because an attachment is written in a folder of its own under the
// temporary one.
QStringList arquivosRel(const QString &aPasta)
{
    QStringList r;
    QDirIterator it(aPasta, {QStringLiteral("Rel-*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

} // namespace

class tst_TImprimirRelForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;
    // The working copy of the template; it has to outlive the connection opened on it.
    std::unique_ptr<TestDataFile> m_file;
    // Parent of the modules, which are otherwise reached through globals such as EmpresaData and
    // ConfigData.
    std::unique_ptr<QObject> m_modulos;
    // Owned by m_modulos, and not to be used once cleanupTestCase has deleted the modules.
    TConnection *m_conn = nullptr;
    std::unique_ptr<SmtpTestServer> m_smtp;
    QTemporaryDir m_saida;

    // Commits, then refreshes the company data so that a report created afterwards prints the new
    // name or logo. It needs EmpresaData, so it cannot be called before TEmpresaData exists. The
    // configuration query is not refreshed here.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        fb::execSql(m_conn->Database(), m_conn->Transaction(), sql, params);
        m_conn->Transaction().commitRetaining();
        EmpresaData->UpdateQRView();
    }

    // The dialog of a fresh report, once its first page is there.
    static TdxfmPreviewWdxBar *abrir(QPointer<TQrModelReport> *aRel = nullptr, int aLinhas = 120)
    {
        auto *rel = new TRelTeste(linhas(aLinhas));
        if (aRel)
            *aRel = rel;
        TdxfmPreviewWdxBar *f = TImprimirRelForm::Imprimir(rel, nullptr);
        // QTRY_VERIFY leaves its function with a plain return, which would not compile in one that
        // returns a pointer, hence the lambda. On a timeout the failure is recorded and abrir
        // still returns the dialog.
        [&] { QTRY_VERIFY(!f->Carregando()); }();
        return f;
    }
    static void clicar(TznButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A path whose folder is a plain file.
    QString naoGravavel(const QString &aNome)
    {
        const QString pasta = m_saida.filePath(QStringLiteral("pasta-ocupada"));
        QFile f(pasta);
        // Opening for writing creates the file, and the destructor closes it. Later calls reuse
        // the same file with another name below it.
        f.open(QIODevice::WriteOnly);
        return pasta + QLatin1Char('/') + aNome;
    }

private slots:
    void initTestCase()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_root = std::make_unique<QTemporaryDir>();
        // The folders are set before TSettings::Initialize so that the settings are loaded from
        // the temporary root, not from the user's own.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
        Settings->SetSiteFabricante(QStringLiteral("www.ostrel.example"));
        m_smtp = std::make_unique<SmtpTestServer>();
        QVERIFY2(m_smtp->Pronto(), "the test SMTP servers did not start");
        DefinirCertificadosEmail(m_smtp->Certificados());
        m_file = std::make_unique<TestDataFile>();
        QVERIFY(m_file->copyTemplate());
        m_modulos = std::make_unique<QObject>();
        // The connection is created first because the modules after it work on the same data file.
        // This order also decides the one used in cleanupTestCase.
        m_conn = new TConnection(m_modulos.get());
        m_conn->Conectar(m_file->path());
        new TConfigData(m_modulos.get());
        new TImagensDm(m_modulos.get());
        new TEmpresaData(m_modulos.get());
        new TRelatorioData(m_modulos.get());
        // The first exec comes after the modules, as it refreshes EmpresaData. The logo is cleared
        // so that reports start without one.
        exec(QStringLiteral("update EMPRESA set NOME = :n, LOGO_IMG = null"), {{QStringLiteral("n"), Empresa}});
        // Leaves account 7, inserted next, as the only one that could be used for sending.
        exec(QStringLiteral("delete from CONTA_EMAIL"));
        // SSL and TLS are both off, to match the server's "plain" port. The password goes through
        // EncodeText6, the form the program expects to find stored.
        exec(QStringLiteral("insert into CONTA_EMAIL (ID, NOME, REM_EMAIL, REM_NOME, SMTP, PORTA, USUARIO, SENHA, SSL,"
                            " TLS, TESTE_OK, PUBLICO, ASSINATURA) values (7, 'Relatórios', 'relatorios@example.test',"
                            " 'Relatórios', '127.0.0.1', :porta, :usuario, :senha, 0, 0, 1, 1, 'Att.')"),
             {{QStringLiteral("porta"), m_smtp->Porta(QStringLiteral("plain"))},
              {QStringLiteral("usuario"), QLatin1String(SmtpTestServer::Usuario)},
              {QStringLiteral("senha"), EncodeText6(QLatin1String(SmtpTestServer::Senha))}});
        exec(QStringLiteral("update CONFIG set CT_EMAIL_REL_ID = 7"));
    }
    void cleanupTestCase()
    {
        if (m_modulos) {
            // A copy of the list, because each delete removes the object from its parent's
            // children. Going backwards deletes the connection last; QObject's own destructor
            // would delete it first, under the modules that use it.
            const QObjectList filhos = m_modulos->children();
            for (auto it = filhos.crbegin(); it != filhos.crend(); ++it)
                delete *it;
        }
        m_modulos.reset();
        // Removed only after the connection is gone, so the file is no longer open.
        m_file.reset();
        DefinirCertificadosEmail(QString());
        m_smtp.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }
    // The footer prints this moment as 05/03/2026 14:07:09, so it is fixed to the second.
    void init() { Relogio::Fixar(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))); }
    void cleanup() { Relogio::Soltar(); }

    void bandasEmPaginas()
    {
        TRelTeste rel(linhas(120));
        const QString f = rel.SalvarPdf(m_saida.filePath(QStringLiteral("bandas.pdf")));
        // A4 upright in points; the landscape check in dialogo expects the same two numbers
        // swapped.
        QCOMPARE(pdfteste::Tamanho(f), QStringLiteral("595 x 842"));
        const QStringList paginas = pdfteste::Paginas(f);
        // The repeated header and footer need a middle page too, one that is neither first nor
        // last.
        QVERIFY2(paginas.size() >= 3, qPrintable(QString::number(paginas.size())));
        for (int i = 0; i < paginas.size(); ++i) {
            const QString &pg = paginas.at(i);
            for (const QString &t : {QStringLiteral("Extrato de teste"), Empresa, QStringLiteral("Descrição do item"),
                                     QStringLiteral("Impresso em: 05/03/2026 14:07:09"), TituloProduto,
                                     QStringLiteral("www.ostrel.example"), QStringLiteral("Página %1").arg(i + 1)})
                QVERIFY2(pg.contains(t), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(t)));
            // The title band on the first page only, the summary after the last record.
            QCOMPARE(pg.contains(QStringLiteral("Saldo anterior: 0,00")), i == 0);
            // True on the last page and false on the others, so a summary repeated on an earlier
            // page fails as well.
            QCOMPARE(pg.contains(QStringLiteral("Total de linhas: 120")), i == paginas.size() - 1);
        }
        // The form feed keeps the end of one page from joining the start of the next into a false
        // match.
        const QString todo = paginas.join(QLatin1Char('\f'));
        QVERIFY(todo.contains(QStringLiteral("Item 120")));
        // Only items 050 and 100 of the 120 carry the mark.
        QCOMPARE(int(todo.count(QStringLiteral("Observação de"))), 2);
        QVERIFY(todo.contains(QStringLiteral("Observação de Item 050*")));

        // No records: one page with its frame and summary.
        TRelTeste vazio({});
        const QStringList uma = pdfteste::Paginas(vazio.SalvarPdf(m_saida.filePath(QStringLiteral("vazio.pdf"))));
        QCOMPARE(uma.size(), 1);
        QVERIFY(uma.first().contains(QStringLiteral("Total de linhas: 0")));
        QVERIFY(uma.first().contains(QStringLiteral("Página 1")));

        // A folder that cannot be written (a file stands where the folder should be, which
        // stops any user, root included): the file and the reason.
        const QString bloqueado = naoGravavel(QStringLiteral("x.pdf"));
        // QFAIL returns from the test and throws nothing, so the catch below sees only what
        // SalvarPdf throws.
        try {
            rel.SalvarPdf(bloqueado);
            QFAIL("no error");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(bloqueado), e.what());
        }
    }

    void tamanhoDoLogo_data()
    {
        QTest::addColumn<QSize>("imagem");
        QTest::addColumn<QSize>("impresso");
        // The logo is fitted into 350 by 50 with its proportions kept: height 50 is tried first,
        // and 700 x 100 then comes to exactly 350 wide.
        QTest::newRow("wide") << QSize(700, 100) << QSize(350, 50);
        QTest::newRow("square") << QSize(100, 100) << QSize(50, 50);
        // Small pictures are enlarged: a height of 20 becomes 50, so 100 becomes 250.
        QTest::newRow("5 to 1") << QSize(100, 20) << QSize(250, 50);
        // At height 50 this would be 1000 wide, so the width is held at 350 and the height
        // follows: 350 * 100 / 2000 = 17.5, expected as 17.
        QTest::newRow("very wide") << QSize(2000, 100) << QSize(350, 17);
        QTest::newRow("tall") << QSize(20, 100) << QSize(10, 50);
    }
    void tamanhoDoLogo()
    {
        QFETCH(QSize, imagem);
        QFETCH(QSize, impresso);
        QCOMPARE(TRelatorioData::TamanhoLogo(imagem.width(), imagem.height()), impresso);
    }

    void logoDosBytes()
    {
        // A picture prints above the title; bytes that are no picture leave none.
        exec(QStringLiteral("update EMPRESA set LOGO_IMG = :b"), {{QStringLiteral("b"), png(700, 100)}});
        TRelTeste com(linhas(3));
        QCOMPARE(com.Logo().size(), QSize(700, 100));
        const QString f = com.SalvarPdf(m_saida.filePath(QStringLiteral("logo.pdf")));
        // pdfimages lists each picture's width and height in pixels, so this also shows that the
        // logo is stored at its full size and only scaled on the page.
        QVERIFY(pdfteste::Executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), f}).contains(QStringLiteral("700   100")));
        exec(QStringLiteral("update EMPRESA set LOGO_IMG = :b"), {{QStringLiteral("b"), QByteArray("no picture here")}});
        TRelTeste sem(linhas(3));
        QVERIFY(sem.Logo().isNull());
        // Bytes that cannot be read as a picture must not stop the report: the company name still
        // prints.
        QVERIFY(pdfteste::Texto(sem.SalvarPdf(m_saida.filePath(QStringLiteral("semlogo.pdf")))).contains(Empresa));
        // Leaves the shared data file without a logo again for the tests that follow.
        exec(QStringLiteral("update EMPRESA set LOGO_IMG = null"));
    }

    void dialogo()
    {
        // Guarded pointers turn null when their objects are deleted, which is how the end of this
        // test sees both go.
        QPointer<TQrModelReport> rel;
        QPointer<TdxfmPreviewWdxBar> f = abrir(&rel);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(f->windowTitle(), QStringLiteral("Imprimir - Extrato de teste"));
        QCOMPARE(f->lbTituloRel->text(), QStringLiteral("Extrato de teste"));
        QCOMPARE(f->btConfigurar->text(), QStringLiteral("Mudar Impressosa..."));
        QCOMPARE(f->cbOrientacao->currentText(), QStringLiteral("Retrato"));
        QCOMPARE(f->geometry().topLeft(), QPoint(20, 20));
        QCOMPARE(f->lbNumPagina->text(), QStringLiteral("1"));
        QVERIFY(!f->btPagAnt->isEnabled());

        // The strip: shown near the top, kept between 181 and 279, hidden from 280.
        QVERIFY(!f->pnRelNav->isVisible());
        QWidget *area = f->Preview;
        struct Passo
        {
            int y;
            bool visivel;
        };
        // The middle band depends on what came before, so it is tried from both states: 181 and
        // 279 leave the strip hidden at first but keep it shown after 100. 280 hides it, 250 then
        // does not bring it back, and 180 does.
        for (const Passo &p : {Passo{181, false}, Passo{279, false}, Passo{100, true}, Passo{181, true},
                               Passo{279, true}, Passo{280, false}, Passo{250, false}, Passo{180, true}}) {
            QMouseEvent mover(QEvent::MouseMove, QPointF(50, p.y), area->mapToGlobal(QPointF(50, p.y)), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            // sendEvent returns once the event has been handled, so the strip can be checked at
            // once without a real pointer.
            QCoreApplication::sendEvent(area, &mover);
            QVERIFY2(f->pnRelNav->isVisible() == p.visivel, qPrintable(QString::number(p.y)));
        }

        // Landscape from the list: the pages follow, and so does the PDF.
        f->cbOrientacao->setCurrentIndex(f->cbOrientacao->findText(QStringLiteral("Paisagem")));
        QCOMPARE(f->Impressora()->pageLayout().orientation(), QPageLayout::Landscape);
        const QString deitado = m_saida.filePath(QStringLiteral("deitado.pdf"));
        // The PDF must take its orientation from the dialog's printer, not from the report's own
        // default.
        QVERIFY(f->ExportarPdf(deitado));
        QCOMPARE(pdfteste::Tamanho(deitado), QStringLiteral("842 x 595"));

        // Closing frees the dialog and the report.
        clicar(f->btCancelar);
        // The dialog is deleted from the event loop, not inside the click, so this waits. The
        // report must be gone by the time the dialog is.
        QTRY_VERIFY(f.isNull());
        QVERIFY(rel.isNull());
    }

    void salvarPdf()
    {
        QPointer<TdxfmPreviewWdxBar> f = abrir();
        const QString arquivo = m_saida.filePath(QStringLiteral("salvo.pdf"));
        const QString bloqueado = naoGravavel(QStringLiteral("nao.pdf"));
        KitFakeFileChooser escolha;
        KitFakeShell shell;
        KitTestResponder user;
        // One answer for each click on the button, used in this order: cancel, a good path, a
        // blocked path.
        escolha.PresetCancel().Preset(arquivo).Preset(bloqueado);
        // Cancelled: nothing written, nothing asked.
        clicar(f->btSavePdf);
        QCOMPARE(user.Requests().size(), 0);
        // Written, then the question; "Abrir o relatório" opens it.
        user.Yes(QStringLiteral("Relatório exportado para \"%1\"").arg(QDir::toNativeSeparators(arquivo)));
        clicar(f->btSavePdf);
        QCOMPARE(user.Last().secondText, QStringLiteral("Abrir o arquivo agora?"));
        QCOMPARE(user.Last().caption(kit::MessageButton::Confirm), QStringLiteral("Abrir o relatório"));
        QCOMPARE(shell.OpenedUrls, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        QVERIFY(pdfteste::Texto(arquivo).contains(QStringLiteral("Item 001")));
        // A folder that cannot be written: the error, no question, the dialog stays.
        user.Ok(bloqueado);
        clicar(f->btSavePdf);
        // The question and the error make two; the cancelled attempt added none.
        QCOMPARE(user.Requests().size(), 2);
        QCOMPARE(user.Last().kind, kit::MessageKind::Error);
        QVERIFY(!QFile::exists(bloqueado));
        QVERIFY(f->isVisible());
        const kit::FileChooserRequest pedido = escolha.Requests().first();
        QCOMPARE(pedido.title, QStringLiteral("Salvar como  PDF"));
        // The report's title is offered as the file name, with no folder before it.
        QCOMPARE(pedido.directory, QStringLiteral("Extrato de teste"));
        QCOMPARE(pedido.filter, QStringLiteral("Arquivos PDF (*.pdf)"));
        f->close();
        QTRY_VERIFY(f.isNull());
    }

    void enviarPorEmail_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("sent") << "enviado";
        QTest::newRow("cancelled") << "cancelado";
        QTest::newRow("connection refused") << "recusado";
    }
    void enviarPorEmail()
    {
        QFETCH(QString, caso);
        // The server is shared by the three rows, so messages from an earlier row have to go
        // before they are counted.
        m_smtp->Limpar();
        // A port nobody listens on refuses the connection.
        int porta = m_smtp->Porta(QStringLiteral("plain"));
        if (caso == QLatin1String("recusado")) {
            QTcpServer livre;
            // With no port given the system picks a free one. The server closes at the end of this
            // block, and the number kept in porta then has no listener.
            livre.listen(QHostAddress::LocalHost);
            porta = livre.serverPort();
        }
        exec(QStringLiteral("update CONTA_EMAIL set PORTA = :p where ID = 7"), {{QStringLiteral("p"), porta}});
        // Reopened so that the configuration is read again after the port changed; exec refreshes
        // only the company data.
        ConfigData->qrViewConfig.close();
        ConfigData->qrViewConfig.open();

        auto *rel = new TRelTeste(linhas(10));
        // Slashes and a colon are put in the title on purpose, as they cannot stay in a file name.
        const QString titulo = QStringLiteral("Extrato 03/2026: conta/corrente");
        rel->SetTitulo(titulo);
        TdxfmPreviewWdxBar *f = TImprimirRelForm::Imprimir(rel, nullptr);
        QTRY_VERIFY(!f->Carregando());
        // The cancelled row queues no answer, since no message is expected there.
        KitTestResponder user;
        if (caso == QLatin1String("enviado"))
            user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
        else if (caso == QLatin1String("recusado"))
            user.Ok(QStringLiteral("Não foi possível enviar o e-mail."));
        QString anexo;
        // The click stays inside the e-mail dialog until it closes, so the second function works
        // on it meanwhile. A failed check there leaves only that function, not the test.
        QVERIFY(kittest::DriveModal([&] { clicar(f->cxButton2); }, [&](QWidget *d) {
            auto *e = qobject_cast<TEnviarEmailForm *>(d);
            QVERIFY(e);
            QCOMPARE(e->edtAssunto->text(), QStringLiteral("Relatório: ") + titulo);
            // The path is kept because the file has to exist now and be gone after the dialog
            // closes.
            anexo = e->lvAnexos->item(0)->data(Qt::UserRole).toString();
            QVERIFY(QFile::exists(anexo));
            if (caso == QLatin1String("cancelado")) {
                clicar(e->btCancelar);
                return;
            }
            e->cbPara->setEditText(QStringLiteral("destino@example.test"));
            clicar(e->btEnviar);
            // After a refused connection the dialog stays open and must be closed here, or the
            // click would never return. After a successful sending it may already be closed.
            if (e->isVisible())
                clicar(e->btCancelar);
        }));
        // The two slashes and the colon each became a hyphen, while the subject above keeps the
        // title unchanged.
        QCOMPARE(QFileInfo(anexo).fileName(), QStringLiteral("Rel-Extrato 03-2026- conta-corrente.pdf"));
        // The attachment's own folder is removed as well, whether the message was sent, cancelled
        // or refused.
        QVERIFY(!QFileInfo::exists(QFileInfo(anexo).path()));
        QCOMPARE(arquivosRel(GetTempFolder()), QStringList());
        const QList<QJsonObject> recebidas = m_smtp->Mensagens();
        if (caso == QLatin1String("enviado")) {
            QCOMPARE(recebidas.size(), 1);
            const QJsonObject m = recebidas.first();
            QCOMPARE(m.value(QLatin1String("headers")).toObject().value(QLatin1String("subject")).toString(),
                     QStringLiteral("Relatório: ") + titulo);
            QVERIFY(m.value(QLatin1String("body")).toString().contains(QStringLiteral("Segue relatório.")));
            const QJsonArray anexos = m.value(QLatin1String("attachments")).toArray();
            QCOMPARE(anexos.size(), 1);
            // The content arrives in base64; a PDF begins with "%PDF", so this shows that the file
            // was sent whole enough to be recognised, not just its name.
            QVERIFY(QByteArray::fromBase64(anexos[0][QLatin1String("content")].toString().toLatin1()).startsWith("%PDF"));
        } else {
            QVERIFY(recebidas.isEmpty());
        }
        // The print dialog outlives the e-mail dialog in all three rows and is closed by the test.
        QVERIFY(f->isVisible());
        f->close();
    }
};

QTEST_MAIN(tst_TImprimirRelForm)
#include "tst_TImprimirRelForm.moc"
