// The attachment panels and the preview, offscreen over a real data file: the icon strip
// (hint, drop notice, captions, menu, removal, icon sizes, read-only), the table, the
// preview of text, XML, pictures and PDF, and the files handed to the desktop.

#include "AnexosFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "app/TSettings.h"
#include "contacts/ui/TAnexoPreviewForm.h"
#include "contacts/ui/TAnexosFrm.h"
#include "contacts/ui/TAnexosTableFrm.h"
#include "data/TDataSetModel.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using kittest::Find;

namespace {

// The fixture calls and panels here take this account name, but the count query in remover()
// spells the same name out inside its SQL text, so the two have to change together.
const QString Conta = QStringLiteral("CONTA_ANEXOS");

// Encodes a plain w by h picture in memory, so the zoom test can start from a pixel size it knows
// exactly.
QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Two pages give the page buttons one step to take and then an end to stop at, which is what
// previewDePdf() walks through.
QByteArray pdfDeDuasPaginas()
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buf);
    QPainter p(&writer);
    p.drawText(100, 100, QStringLiteral("primeira"));
    writer.newPage();
    p.drawText(100, 100, QStringLiteral("segunda"));
    // The painter has to finish before the bytes are returned, because ending it is what makes the
    // writer complete the PDF. Returned earlier, the array would hold a truncated document.
    p.end();
    return bytes;
}

void clicar(QWidget *d, const char *nome) { QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(nome)), Qt::LeftButton); }

} // namespace

// Qt Test runs init() and cleanup() around each slot, so settings, data file and folder start
// fresh every time. The slots also use different owner numbers, from R(1) to R(12), so rows added
// for one panel do not turn up in another.
class tst_TAnexosFrm : public QObject
{
    Q_OBJECT

private:
    AnexosFixture f;
    // Temporary folder that both environment variables point into. It is released last in
    // cleanup(), after everything that may still use files below it.
    std::unique_ptr<QTemporaryDir> root;
    // Owns the panel under test through Qt parenting. Replacing or resetting it deletes the panel
    // too.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TImagensDm> imagens;

    // Turns a small test number into the owner key that the fixture gives for this account. Rows
    // and panels must use the same number to meet.
    int R(int n) { return f.dono(Conta, n); }

    // Builds the frame inside a new host, opens it and then shows it. The returned pointer belongs
    // to the host: the next call replaces the host and deletes the earlier panel, so a pointer
    // from a previous call must not be used afterwards.
    template <class Frame>
    Frame *painel(int rel, bool podeEditar = true)
    {
        host = std::make_unique<QWidget>();
        host->resize(560, 60);
        auto *lay = new QVBoxLayout(host.get());
        auto *p = new Frame(host.get(), Conta, rel, podeEditar);
        lay->addWidget(p);
        p->Open();
        host->show();
        return p;
    }
    // Collects the captions in list order, so the comparisons check the order as well as the
    // names.
    static QStringList legendas(TAnexosFrm *p)
    {
        QStringList out;
        for (int i = 0; i < p->lvAnexos->count(); ++i)
            out << p->lvAnexos->item(i)->text();
        return out;
    }
    // Looks an item up by the caption shown, not by the file name, so a shortened name must be
    // given in its shortened form. With equal captions the first one wins. No match gives nullptr,
    // which the callers do not test for, so the caption passed must exist.
    static QListWidgetItem *item(TAnexosFrm *p, const QString &legenda)
    {
        const auto achados = p->lvAnexos->findItems(legenda, Qt::MatchExactly);
        return achados.isEmpty() ? nullptr : achados.first();
    }
    // Views the item through the menu; `ver` gets the preview dialog.
    static bool visualizar(TAnexosFrm *p, const QString &legenda, const std::function<void(TAnexoPreviewForm *)> &ver)
    {
        // The earlier selection is dropped so that exactly one item is selected when the action
        // fires. With two selected, the view action is not offered.
        p->lvAnexos->clearSelection();
        item(p, legenda)->setSelected(true);
        // The dialog is modal, so the first function does not return until the second one has
        // closed it. A check that fails inside `ver` returns only from `ver`, and the close click
        // below still runs and ends the dialog.
        return kittest::DriveModal([&] { p->actVisualizar->trigger(); }, [&](QWidget *d) {
            auto *form = qobject_cast<TAnexoPreviewForm *>(d);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Visualizar Anexo "));
            ver(form);
            clicar(d, "btFechar");
        });
    }

private Q_SLOTS:
    // The two variables are set before TSettings::Initialize, so the settings file lands in the
    // temporary folder, where faixaVaziaEOcultarAviso() reads it back. If the data file does not
    // open, the check fails here and Qt Test does not run the slot.
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (root->path() + "/App").toLocal8Bit());
        // QTemporaryDir creates only the root, so the App folder named in the variable is made
        // here.
        QDir().mkpath(root->path() + "/App");
        TSettings::Initialize(false, QString());
        QVERIFY(f.abrir());
        imagens = std::make_unique<TImagensDm>();
    }
    // Takes things down in the reverse of their dependence: panels first, then images, data file
    // and settings, and the variables and folder last. Qt Test calls it after a failed slot too,
    // so the next one still starts fresh.
    void cleanup()
    {
        host.reset();
        imagens.reset();
        f.fechar();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        root.reset();
    }

    // Follows the page shown by an empty strip: the hint at first, the drop notice while files
    // hover, and the list page once the user has agreed to hide the hint.
    void faixaVaziaEOcultarAviso()
    {
        auto *p = painel<TAnexosFrm>(R(1));
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsAviso);
        QCOMPARE(p->lbAviso->text(), QStringLiteral("Arraste arquivo(s) aqui para adicionar como anexo"));
        QCOMPARE(p->btOcultarAviso->toolTip(), QStringLiteral("Clique aqui para ocultar mensagem de anexos"));
        // The drop notice comes and goes.
        p->ExibirAvisoAnexos();
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsDrop);
        QCOMPARE(p->lbDrop->text(), QStringLiteral("Solte o(s) arquivo(s) para adicionar como anexo"));
        p->TerminarAvisoAnexos();
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsAviso);

        const QString pergunta = QStringLiteral("Tem certeza que quer ocultar a mensagem de anexo?\n\n"
                                                "É possível habilitar novamente na janela de configurações.");
        KitTestResponder user;
        // The answer is registered before the click, because the question comes up while the click
        // is being handled. Declining must leave both the page and the setting as they were.
        user.No(pergunta);
        QTest::mouseClick(p->btOcultarAviso, Qt::LeftButton);
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsAviso);
        QCOMPARE(Settings->OcultarMsgAnexos(), 0);
        user.Yes(pergunta);
        QTest::mouseClick(p->btOcultarAviso, Qt::LeftButton);
        QCOMPARE(user.Texts().last(), pergunta);
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsLista);
        // The list page is current, yet the list itself stays hidden because it has no items.
        QVERIFY(!p->lvAnexos->isVisible());
        // Reads the file on disk instead of asking Settings, which proves that the choice was
        // written and not just kept in memory.
        QFile ini(root->path() + "/App/Settings_Application.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString texto = QString::fromLatin1(ini.readAll());
        QVERIFY2(texto.contains(QStringLiteral("[settings]")) && texto.contains(QStringLiteral("OcultarMsgAnexos=1")),
                 qPrintable(texto));
        // Hidden for good: a new empty strip shows the (empty) list page.
        auto *outro = painel<TAnexosFrm>(R(2));
        // The first panel is already deleted at this point. Ending the drop notice now leads back
        // to the list page, where the first panel returned to the hint, so the page to return to
        // follows the setting.
        QCOMPARE(outro->pcAnexos->currentWidget(), outro->tsLista);
        outro->ExibirAvisoAnexos();
        outro->TerminarAvisoAnexos();
        QCOMPARE(outro->pcAnexos->currentWidget(), outro->tsLista);
    }

    void legendasEIcones()
    {
        // The contents "20" and "21" are the lengths of the names. Sixteen letters plus ".txt"
        // make 20 characters and stay whole; seventeen plus ".txt" make 21, and the caption
        // becomes the first 17 characters plus "...", which is 20 again.
        f.linha(Conta, R(3), QStringLiteral("abcdefghijklmnop.txt"), "20");
        f.linha(Conta, R(3), QStringLiteral("abcdefghijklmnopq.txt"), "21");
        f.linha(Conta, R(3), QStringLiteral("planilha.xlsx"), "x");
        auto *p = painel<TAnexosFrm>(R(3));
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsLista);
        QVERIFY(p->lvAnexos->isVisible());
        QCOMPARE(p->tsLista->palette().color(QPalette::Window), QColor(0xF8, 0xF8, 0xF8));
        QCOMPARE(legendas(p), (QStringList{QStringLiteral("abcdefghijklmnop.txt"), QStringLiteral("abcdefghijklmnopq..."),
                                           QStringLiteral("planilha.xlsx")}));
        // The caption has lost the extension, so the tooltip is where the full name can still be
        // read.
        QCOMPARE(p->lvAnexos->item(1)->toolTip(), QStringLiteral("abcdefghijklmnopq.txt"));
        QCOMPARE(p->lvAnexos->item(2)->data(Qt::UserRole + 1).toInt(), 5);
        QVERIFY(!p->lvAnexos->item(2)->icon().isNull());
        // Menu: order, default item, sizes.
        QStringList textos;
        // Separators are written as "-", so one comparison covers the grouping as well as the
        // order of the entries.
        for (QAction *a : p->pmAnexos->actions())
            textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(textos, (QStringList{"Visualizar...", "Abrir...", "Salvar Como...", "-", "Remover Anexo", "-",
                                      "Ícones grandes", "Ícones pequenos"}));
        QCOMPARE(p->pmAnexos->defaultAction(), p->actVisualizar);
        QVERIFY(p->actIconesGrandes->isChecked());
        QCOMPARE(p->lvAnexos->iconSize(), QSize(32, 32));
        // The two size actions exclude each other: choosing one unchecks the other and changes the
        // list's icon size at once.
        p->actIconesPequenos->trigger();
        QCOMPARE(p->lvAnexos->iconSize(), QSize(16, 16));
        QVERIFY(p->actIconesPequenos->isChecked() && !p->actIconesGrandes->isChecked());
        p->actIconesGrandes->trigger();
        QCOMPARE(p->lvAnexos->iconSize(), QSize(32, 32));
        // One selected: view and save as are offered; two: not.
        p->AtualizarMenu();
        // AtualizarMenu() is called by hand after each change of selection, since the menu is
        // never popped up here. The states go from no item to one to two, and only the middle one
        // enables both actions.
        QVERIFY(!p->actVisualizar->isEnabled() && !p->actSalvarComo->isEnabled());
        p->lvAnexos->item(0)->setSelected(true);
        p->AtualizarMenu();
        QVERIFY(p->actVisualizar->isEnabled() && p->actSalvarComo->isEnabled());
        p->lvAnexos->item(1)->setSelected(true);
        p->AtualizarMenu();
        QVERIFY(!p->actVisualizar->isEnabled() && !p->actSalvarComo->isEnabled());
    }

    // One action serves both removals. With a selection it asks about the selected files, and with
    // none it offers to remove them all, so its text and its question change together.
    void remover()
    {
        for (const char *n : {"a.txt", "b.txt", "c.txt"})
            f.linha(Conta, R(4), QString::fromLatin1(n), "x");
        auto *p = painel<TAnexosFrm>(R(4));
        // Counts calls of the callback, which come once per confirmed removal and not once per
        // file: the last removal takes two files and moves the count from 1 to 2.
        int avisos = 0;
        p->OnDeleteAnexo = [&] { ++avisos; };
        KitTestResponder user;
        item(p, "b.txt")->setSelected(true);
        p->AtualizarMenu();
        QCOMPARE(p->actRemover->text(), QStringLiteral("Remover Anexo(s) Selecionado(s)"));
        QVERIFY(p->actRemover->isVisible());
        // A refused question must change nothing: three items stay and the callback is not called.
        user.No(QStringLiteral("Tem certeza de que deseja remover o(s) anexo(s) selecionado(s)?"));
        p->actRemover->trigger();
        QCOMPARE(p->lvAnexos->count(), 3);
        QCOMPARE(avisos, 0);
        user.Yes(QStringLiteral("Tem certeza de que deseja remover o(s) anexo(s) selecionado(s)?"));
        p->actRemover->trigger();
        QCOMPARE(legendas(p), (QStringList{"a.txt", "c.txt"}));
        QCOMPARE(avisos, 1);
        // Only in the record's set until its owner saves.
        TConjuntoAnexos *conjunto = f.anexos->Anexos(Conta, R(4));
        QVERIFY(conjunto && conjunto->updatesPending());
        // The table still counts 3 rows while the strip shows 2, because the removal has not been
        // saved.
        QCOMPARE(f.gravadas(QStringLiteral("select count(*) from CONTA_ANEXOS where REL_ID = :r"), {{QStringLiteral("r"), R(4)}}).value(0).value(0).toInt(), 3);

        p->lvAnexos->clearSelection();
        p->AtualizarMenu();
        QCOMPARE(p->actRemover->text(), QStringLiteral("Remover Todos os Anexos"));
        user.Yes(QStringLiteral("Tem certeza de que deseja remover todos os anexos?"));
        p->actRemover->trigger();
        QCOMPARE(p->lvAnexos->count(), 0);
        QCOMPARE(conjunto->recordCount(), 0);
        // With the last item gone the strip returns to the hint, since the fresh settings of this
        // slot do not hide it.
        QCOMPARE(p->pcAnexos->currentWidget(), p->tsAviso);
        QCOMPARE(avisos, 2);
        // One refusal and two confirmations make three questions, so no removal asked twice.
        QCOMPARE(user.Requests().size(), 3);
    }

    // A panel opened without edit rights reads the shared view query, and no editable set exists
    // for the record. The remove action is hidden, and calling the methods directly is refused as
    // well.
    void somenteLeitura()
    {
        f.linha(Conta, R(5), QStringLiteral("a.txt"), "x");
        auto *p = painel<TAnexosFrm>(R(5), false);
        QCOMPARE(p->AnexosQuery(), static_cast<TDataSet *>(&f.anexos->qrViewAnexo));
        QVERIFY(!f.anexos->Anexos(Conta, R(5)));
        QCOMPARE(legendas(p), QStringList{"a.txt"});
        p->AtualizarMenu();
        QVERIFY(!p->actRemover->isVisible());
        p->RemoverAnexos();   // nothing asked, nothing removed
        QCOMPARE(p->lvAnexos->count(), 1);
        QVERIFY(!p->AdicionarArquivos({f.arquivo("b.txt", "b")}));
    }

    // The page is chosen by what the file holds as well as by its extension: XML that parses gets
    // the formatted view, and XML that does not falls back to plain text.
    void previewDeTextoEXml()
    {
        f.linha(Conta, R(6), QStringLiteral("leia.txt"), "linha um\nlinha dois");
        f.linha(Conta, R(6), QStringLiteral("nota.xml"), "<nfe><emit><nome>Loja</nome></emit></nfe>");
        // The emit element is never closed, so this is not well-formed XML. The text page must
        // show it exactly as stored.
        f.linha(Conta, R(6), QStringLiteral("quebrado.xml"), "<nfe><emit></nfe>");
        auto *p = painel<TAnexosFrm>(R(6));
        QVERIFY(visualizar(p, "leia.txt", [](TAnexoPreviewForm *v) {
            QCOMPARE(v->pcPreview->currentWidget(), v->tsTexto);
            QCOMPARE(v->mmTexto->toPlainText(), QStringLiteral("linha um\nlinha dois"));
            QVERIFY(v->mmTexto->isReadOnly());
        }));
        QVERIFY(visualizar(p, "nota.xml", [](TAnexoPreviewForm *v) {
            QCOMPARE(v->pcPreview->currentWidget(), v->tsXML);
            // The stored text is a single line. The preview puts each nested element on its own
            // line, two spaces deeper per level, and ends with a line break.
            QCOMPARE(v->mmXML->toPlainText(),
                     QStringLiteral("<nfe>\n  <emit>\n    <nome>Loja</nome>\n  </emit>\n</nfe>\n"));
            QVERIFY(v->mmXML->isReadOnly());
        }));
        QVERIFY(visualizar(p, "quebrado.xml", [](TAnexoPreviewForm *v) {
            QCOMPARE(v->pcPreview->currentWidget(), v->tsTexto);
            QCOMPARE(v->mmTexto->toPlainText(), QStringLiteral("<nfe><emit></nfe>"));
        }));
    }

    // Builds the dialog directly from the record's set and the row id, without a panel or menu. It
    // is shown without being modal, so the slot can click and check in turn.
    void previewDeImagemComZoom()
    {
        const int id = f.linha(Conta, R(7), QStringLiteral("foto.png"), png(100, 40));
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(7));
        TAnexoPreviewForm v(*a, id);
        v.show();
        QCOMPARE(v.pcPreview->currentWidget(), v.tsImagem);
        // Measures the scaled picture and not the label that holds it, so the layout does not
        // affect the numbers.
        auto tamanho = [&] { return v.imgAnexo->pixmap().size(); };
        QCOMPARE(tamanho(), QSize(100, 40));
        QCOMPARE(Find<TznButton>(&v, "btMaisZoom")->toolTip(), QStringLiteral("Aumentar Zoom"));
        QCOMPARE(Find<TznButton>(&v, "btMenosZoom")->toolTip(), QStringLiteral("Diminuir Zoom"));
        QCOMPARE(Find<TznButton>(&v, "btAjustarImagem")->toolTip(), QStringLiteral("Ajustar largura"));
        // Each step multiplies or divides the current size by 1.1, rounded.
        const QList<QPair<const char *, QSize>> passos{{"btMaisZoom", {110, 44}},  {"btMaisZoom", {121, 48}},
                                                       {"btMenosZoom", {110, 44}}, {"btMenosZoom", {100, 40}},
                                                       {"btMenosZoom", {91, 36}}};
        // Each step starts from the size already rounded: 40 grows to 44 and 48.4 becomes 48, then
        // 48 / 1.1 = 43.6 gives 44 again. The last step, from 100 by 40, gives 90.9 and 36.4, so
        // 91 by 36.
        for (const auto &passo : passos) {
            clicar(&v, passo.first);
            QCOMPARE(tamanho(), passo.second);
        }
        clicar(&v, "btAjustarImagem");
        QVERIFY(tamanho().width() > 200);
        // The picture is 100 by 40, a ratio of 5 to 2, so twice the width should equal five times
        // the height. One pixel of rounding in the height shifts that by 5: at width 501 the
        // height 200.4 becomes 200, and 1002 against 1000 still passes.
        QVERIFY(qAbs(tamanho().width() * 2 - tamanho().height() * 5) <= 5);   // proportions kept
    }

    // Walks the pages and then the zoom modes. The label counts pages from 1.
    void previewDePdf()
    {
        const int id = f.linha(Conta, R(8), QStringLiteral("boleto.pdf"), pdfDeDuasPaginas());
        TConjuntoAnexos *a = f.anexos->AbrirAnexos(Conta, R(8));
        TAnexoPreviewForm v(*a, id);
        v.show();
        QCOMPARE(v.pcPreview->currentWidget(), v.tsPDF);
        QVERIFY(v.pdfView);
        QCOMPARE(v.lbPagina->text(), QStringLiteral("Página: 1"));
        clicar(&v, "btPdfProxima");
        QCOMPARE(v.lbPagina->text(), QStringLiteral("Página: 2"));
        clicar(&v, "btPdfProxima");   // no third page
        QCOMPARE(v.lbPagina->text(), QStringLiteral("Página: 2"));
        clicar(&v, "btPdfAnterior");
        QCOMPARE(v.lbPagina->text(), QStringLiteral("Página: 1"));
        clicar(&v, "btPdfMaisZoom");
        // The factor is compared as a rounded percentage, since 1.1 has no exact binary form.
        QCOMPARE(qRound(v.pdfView->zoomFactor() * 100), 110);
        clicar(&v, "btPdfAjustarLargura");
        QCOMPARE(v.pdfView->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        clicar(&v, "btPdfAjustarTamanho");
        QCOMPARE(v.pdfView->zoomMode(), QPdfView::ZoomMode::FitInView);
        // Zooming by hand has to leave the fitted mode, or the view would go on computing its own
        // factor and ignore the step.
        clicar(&v, "btPdfMenosZoom");
        QCOMPARE(v.pdfView->zoomMode(), QPdfView::ZoomMode::Custom);
        // A file that is not a PDF: the "not possible" page, still saveable.
        const int ruim = f.linha(Conta, R(8), QStringLiteral("falso.pdf"), "isto não é pdf");
        // The set is opened again after the new row was added, and the second dialog is built on
        // that result.
        TConjuntoAnexos *b = f.anexos->AbrirAnexos(Conta, R(8));
        TAnexoPreviewForm w(*b, ruim);
        QCOMPARE(w.pcPreview->currentWidget(), w.tsNaoPossivel);
        KitFakeFileChooser escolha;
        const QString destino = QDir(f.file->folder()).filePath("falso.pdf");
        // The path is preset before the click, as the save button asks for it while the click is
        // handled. Only the file's existence is checked afterwards, not its content.
        escolha.Preset(destino);
        clicar(&w, "btSalvarAnexo");
        QVERIFY(QFileInfo::exists(destino));
    }

    // For these two rows the view action opens no dialog and hands a file to the desktop. The
    // first holds only the four bytes "%PDF" under an upper-case extension.
    void entreguesAoDesktop()
    {
        f.linha(Conta, R(9), QStringLiteral("boleto.PDF"), "%PDF");
        f.linha(Conta, R(9), QStringLiteral("carta.docx"), "docx");
        auto *p = painel<TAnexosFrm>(R(9));
        // Collects the addresses that would be opened, so the test can look at them and start no
        // program.
        KitFakeShell shell;
        for (const char *n : {"boleto.PDF", "carta.docx"}) {
            p->lvAnexos->clearSelection();
            item(p, QString::fromLatin1(n))->setSelected(true);
            p->actVisualizar->trigger();   // not previewed: opened
        }
        QCOMPARE(shell.OpenedUrls.size(), 2);
        // The file handed over carries the stored name behind the prefix "Anexo-".
        QCOMPARE(QFileInfo(shell.OpenedUrls[0].toLocalFile()).fileName(), QStringLiteral("Anexo-boleto.PDF"));
        QCOMPARE(QFileInfo(shell.OpenedUrls[1].toLocalFile()).fileName(), QStringLiteral("Anexo-carta.docx"));
        QFile aberto(shell.OpenedUrls[1].toLocalFile());
        QVERIFY(aberto.open(QIODevice::ReadOnly));
        QCOMPARE(aberto.readAll(), QByteArray("docx"));
        // "Abrir..." hands every selected file over.
        p->lvAnexos->selectAll();
        p->actAbrir->trigger();
        // Two files were opened one by one and two more together, which makes four.
        QCOMPARE(shell.OpenedUrls.size(), 4);
    }

    // A name from the data file never writes outside the private folder.
    void nomeHostil()
    {
        f.linha(Conta, R(11), QStringLiteral("../../x"), "aberto");
        f.linha(Conta, R(11), QStringLiteral("../../y.txt"), "visto");
        auto *p = painel<TAnexosFrm>(R(11));
        KitFakeShell shell;
        // Only the first row is selected, so just one file is handed over.
        item(p, "../../x")->setSelected(true);
        p->actAbrir->trigger();
        QCOMPARE(shell.OpenedUrls.size(), 1);
        const QFileInfo aberto(shell.OpenedUrls[0].toLocalFile());
        // Each slash becomes an underscore while the dots stay, so "../../x" turns into ".._.._x"
        // behind the prefix and no longer names a parent folder.
        QCOMPARE(aberto.fileName(), QStringLiteral("Anexo-.._.._x"));
        // The canonical path is empty for a missing file and resolves links and "..", so equality
        // shows that the file exists exactly where its path says.
        QCOMPARE(aberto.canonicalFilePath(), aberto.absoluteFilePath());
        QCOMPARE(aberto.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Anexo-.._.._x"});
        QString copia;
        QVERIFY(visualizar(p, "../../y.txt", [&](TAnexoPreviewForm *v) {
            // The path is copied out because the dialog is gone by the time the last checks run.
            copia = v->ArquivoTemp();
            QCOMPARE(v->mmTexto->toPlainText(), QStringLiteral("visto"));
            // The preview's copy gets the same replacement of slashes but no "Anexo-" prefix.
            QCOMPARE(QFileInfo(copia).fileName(), QStringLiteral(".._.._y.txt"));
            QVERIFY(QFileInfo::exists(copia));
            QCOMPARE(QFileInfo(copia).canonicalFilePath(), QFileInfo(copia).absoluteFilePath());
            QCOMPARE(QFileInfo(copia).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{".._.._y.txt"});
        }));
        // The preview's copy and folder go with the dialog.
        QVERIFY(!copia.isEmpty());
        // The check above matters for this one: an empty path would count as not existing, and
        // these lines would pass even if the callback had never run.
        QVERIFY(!QFileInfo::exists(copia));
        QVERIFY(!QFileInfo::exists(QFileInfo(copia).absolutePath()));
    }

    // The table works on the same kind of record set as the strip, but removes the current row and
    // adds files through a chooser.
    void tabela()
    {
        f.linha(Conta, R(12), QStringLiteral("a.txt"), "a");
        f.linha(Conta, R(12), QStringLiteral("b.pdf"), "b");
        auto *t = painel<TAnexosTableFrm>(R(12));
        QCOMPARE(t->grdAnexos->model()->rowCount(), 2);
        auto *modelo = static_cast<TDataSetModel *>(t->grdAnexos->model());
        const int nome = modelo->columnOf(QStringLiteral("NOME"));
        QCOMPARE(modelo->headerData(nome, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        QCOMPARE(modelo->columnCount(), 2);
        // Visual position 0 is asked for its model column, so the icon must be displayed first
        // wherever the model keeps it.
        QCOMPARE(t->grdAnexos->horizontalHeader()->logicalIndex(0), modelo->columnOf(QStringLiteral("Icon")));
        int avisos = 0;
        t->OnDeleteAnexo = [&] { ++avisos; };
        // Row 1 is b.pdf, so a.txt must be the row that survives the removal.
        t->grdAnexos->selectRow(1);
        KitTestResponder user;
        user.Yes(QStringLiteral("Tem certeza de que deseja remover o anexo selecionado?"));
        clicar(t, "btApagar");
        QCOMPARE(user.Last().caption(kit::MessageButton::Confirm), QStringLiteral("&Sim"));
        QCOMPARE(modelo->rowCount(), 1);
        QCOMPARE(modelo->data(modelo->index(0, nome)).toString(), QStringLiteral("a.txt"));
        QCOMPARE(avisos, 1);
        KitFakeFileChooser escolha;
        // The chooser returns two files at once, so the one remaining row becomes three.
        escolha.Preset(QStringList{f.arquivo("c.txt", "c"), f.arquivo("d.txt", "d")});
        clicar(t, "btAdicionar");
        QCOMPARE(modelo->rowCount(), 3);
        t->grdAnexos->selectRow(0);
        QVERIFY(kittest::DriveModal([&] { clicar(t, "btVisualizar"); }, [](QWidget *d) {
            auto *v = qobject_cast<TAnexoPreviewForm *>(d);
            QVERIFY(v);
            QCOMPARE(v->mmTexto->toPlainText(), QStringLiteral("a"));
            // Closing the dialog lets the click that opened it return.
            v->close();
        }));
    }
};

// QTEST_MAIN supplies the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_TAnexosFrm)
#include "tst_TAnexosFrm.moc"
