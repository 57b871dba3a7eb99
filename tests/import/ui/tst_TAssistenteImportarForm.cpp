// The import wizard offscreen over the payees' importer on a real data file: its pages and
// buttons, the row count, the encodings and the first-line switch, the proposed column map
// and its changes, the import with its progress, a cancel, an empty file, a file that
// cannot be read and a database error.

#include "contacts/ClientesFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "data/TextFile.h"
#include "import/TznImporterController.h"
#include "import/ui/TAssistenteImportarForm.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace clientes;
using kittest::Find;
using Form = TAssistenteImportarForm;

// Each slot queues the files and answers it needs, runs the import through executar and checks the
// form from inside the drive function, while the wizard is still open. What the table holds is
// checked after executar returns, when the import call has ended.
class tst_TAssistenteImportarForm : public QObject
{
    Q_OBJECT

private:
    // Opened in init and closed in cleanup, so each slot has its own open data file. Its folder
    // also takes the CSV files that the slots write.
    Fixture d;
    // Both doubles are made anew for each slot, so a queued answer or file cannot leak into the
    // next one.
    std::unique_ptr<KitTestResponder> m_user;
    std::unique_ptr<KitFakeFileChooser> m_arquivos;
    // What ImportarCliente returned. executar sets it, so it has a meaning only after that call.
    bool m_resultado = false;

    // Takes bytes and not text so that the caller decides the encoding. The QFile closes as the
    // function returns, so the content is on disk before the wizard opens the path.
    QString escrever(const QString &nome, const QByteArray &bytes)
    {
        const QString caminho = d.file->folder() + u'/' + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }
    // One byte per character in Windows-1252, which the form shows as ANSI. A header such as
    // "RAZÃO SOCIAL" needs this to be read back with its accent.
    QString csv(const QString &nome, const QString &texto) { return escrever(nome, TextFile::toWindows1252(texto)); }
    static Form *form(QWidget *w) { return qobject_cast<Form *>(w); }
    // A real mouse event, not click(): a disabled button ignores it, so the page changes checked
    // afterwards also prove that the button was enabled.
    static void clicar(QWidget *w, const QString &nome) { QTest::mouseClick(Find<TznButton>(w, nome), Qt::LeftButton); }
    static QString texto(QWidget *w, const QString &nome) { return Find<QLabel>(w, nome)->text(); }
    // Runs the payees' import with the wizard driven by aDrive.
    bool executar(const std::function<void(Form *)> &aDrive)
    {
        // ImportarCliente blocks while the wizard is open, so the drive function has to close the
        // form itself, with btFechar, before the limit of 20000 ms. m_resultado is set once the
        // form has closed.
        return kittest::DriveModal([this] { m_resultado = d.dados->ImportarCliente(); },
                                   [&aDrive](QWidget *w) { aDrive(form(w)); }, 20000);
    }
    // From the start page to the end of an import with the proposed map.
    static void importarTudo(Form *f)
    {
        // The three clicks go from the file page to the map, from the map to the confirmation, and
        // from there start the import. The function returns while the import may still be running,
        // so the caller has to wait for its end.
        clicar(f, QStringLiteral("btEscolherArquivo"));
        for (int i = 0; i < 3; ++i)
            clicar(f, QStringLiteral("btContinuar"));
    }

private slots:
    void init()
    {
        // The data file comes first: if it does not open, QVERIFY leaves init and the slot does
        // not run.
        QVERIFY(d.abrir());
        m_user = std::make_unique<KitTestResponder>();
        m_arquivos = std::make_unique<KitFakeFileChooser>();
    }
    void cleanup()
    {
        // Released in the reverse order of init, the data file last.
        m_arquivos.reset();
        m_user.reset();
        d.fechar();
    }

    void paginasEMapeamento();
    void codificacaoEPrimeiraLinha();
    void cancelar();
    void arquivoVazio();
    void arquivoIlegivel();
    void erroDoBanco();
};

void tst_TAssistenteImportarForm::paginasEMapeamento()
{
    // Queued before the wizard opens, because the chooser takes its answer from here when
    // btEscolherArquivo is clicked. The first line gives the titles, so three lines count as two
    // rows.
    m_arquivos->Preset(csv(QStringLiteral("favorecidos.csv"),
                           QStringLiteral("Nome;Cliente;RAZÃO SOCIAL;Fone\nAna;Ana C.;Ana Ltda;1111\n"
                                          "Bia;Bia D.;Bia ME;2222\n")));
    QVERIFY(executar([this](Form *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Assistente de Importação"));
        QCOMPARE(f->pcPaginas->currentIndex(), int(Form::pgInicio));
        QCOMPARE(f->lblBemVindo->text(),
                 QStringLiteral("Bem vindo ao Assistente de Importação de Clientes, Fornecedores e relacionados"));
        // The start page has no way forward but choosing a file, so both navigation buttons are
        // hidden, not just disabled.
        QVERIFY(!f->btContinuar->isVisible());
        QVERIFY(!f->btVoltar->isVisible());

        clicar(f, QStringLiteral("btEscolherArquivo"));
        QCOMPARE(m_arquivos->Requests().value(0).title, QStringLiteral("Escolher arquivo para importar"));
        QCOMPARE(m_arquivos->Requests().value(0).filter,
                 QStringLiteral("Separado por vírgulas - CSV (*.csv);;Todos os Arquivos (*.*)"));
        QCOMPARE(f->pcPaginas->currentIndex(), int(Form::pgArquivo));
        QCOMPARE(f->lblArquivo->text(), QStringLiteral("favorecidos.csv"));
        QCOMPARE(f->lblLinhas->text(), QStringLiteral("2 linhas encontradas"));
        QCOMPARE(f->lblTitulos.value(0)->text(), QStringLiteral("Importar arquivo CSV de Clientes, Fornecedores e relacionados"));
        QVERIFY(f->btContinuar->isVisible() && f->btContinuar->isEnabled());
        // On the file page the back button is shown but disabled; it becomes usable from the map
        // page on.
        QVERIFY(f->btVoltar->isVisible() && !f->btVoltar->isEnabled());
        QCOMPARE(f->btContinuar->text(), QStringLiteral("Próximo >"));
        QCOMPARE(f->grdArquivo->model()->rowCount(), 2);
        QCOMPARE(f->grdArquivo->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("RAZÃO SOCIAL"));

        clicar(f, QStringLiteral("btContinuar"));
        QCOMPARE(f->pcPaginas->currentIndex(), int(Form::pgMapeamento));
        QVERIFY(f->btVoltar->isEnabled());
        QCOMPARE(f->lblColunasArquivo->text(), QStringLiteral("Colunas do arquivo: favorecidos.csv"));
        QCOMPARE(f->lblColunasDisponiveis->text(),
                 QStringLiteral("Colunas disponíveis em Clientes, Fornecedores e relacionados"));
        QTableWidget *g = f->grdColMap;
        // One grid row per column of the file. Cell column 0 holds the file's title and cell
        // column 1 the combo box with the chosen field.
        QCOMPARE(g->rowCount(), 4);
        auto escolha = [g](int r) { return qobject_cast<QComboBox *>(g->cellWidget(r, 1))->currentText(); };
        QCOMPARE(escolha(0), QStringLiteral("Nome / Nome Fantasia"));
        QCOMPARE(escolha(1), QStringLiteral("(não associado)"));  // "Cliente" also names Nome: the first keeps it
        // Titles are matched without regard to case, and "Fone" below is accepted for the
        // telephone field.
        QCOMPARE(escolha(2), QStringLiteral("Razão Social"));
        QCOMPARE(escolha(3), QStringLiteral("Telefone"));
        TznTableMapper &m = f->Controller().TableMapper();
        // Each combo item carries the index of its field map as data, so these indexes find the
        // same field in whichever row's combo box.
        const int nome = m.IndexOf(m.GetFieldMap(QStringLiteral("Nome")));
        const int razao = m.IndexOf(m.GetFieldMap(QStringLiteral("Razao_Social")));
        QVERIFY(f->EntradaEmUso(nome));

        // Nome moves to the second column, leaving the first; the first then takes the
        // registered name away from the third, and the third frees its choice.
        auto *cb1 = qobject_cast<QComboBox *>(g->cellWidget(1, 1));
        // Changing the index in code fires the same signal as a user's choice, so the form's own
        // handler frees the row that held the field. A field has at most one file column.
        cb1->setCurrentIndex(cb1->findData(nome));
        QCOMPARE(escolha(0), QStringLiteral("(não associado)"));
        QCOMPARE(escolha(1), QStringLiteral("Nome / Nome Fantasia"));
        QVERIFY(f->EntradaEmUso(nome));
        auto *cb0 = qobject_cast<QComboBox *>(g->cellWidget(0, 1));
        cb0->setCurrentIndex(cb0->findData(razao));
        QCOMPARE(escolha(2), QStringLiteral("(não associado)"));
        QVERIFY(f->EntradaEmUso(razao));
        auto *cb3 = qobject_cast<QComboBox *>(g->cellWidget(3, 1));
        // Read before the choice is cleared: afterwards the combo box no longer carries the
        // telephone's index.
        const int telefone = cb3->currentData().toInt();
        cb3->setCurrentIndex(0);
        QVERIFY(!f->EntradaEmUso(telefone));

        clicar(f, QStringLiteral("btContinuar"));
        QCOMPARE(f->pcPaginas->currentIndex(), int(Form::pgConfirmacao));
        QCOMPARE(f->btContinuar->text(), QStringLiteral("Importar"));
        QVERIFY(f->btContinuar->font().weight() > QFont::Normal);
        // Two entries remain, "Nome" to the registered name and "Cliente" to the name. The third
        // and fourth columns have no field and are left out.
        QCOMPARE(int(f->Controller().ColFieldMap().size()), 2);
        // Going back must also undo the confirmation page's button text.
        clicar(f, QStringLiteral("btVoltar"));
        QCOMPARE(f->btContinuar->text(), QStringLiteral("Próximo >"));
        // The map is proposed again on the way back in (the telephone column mapped again);
        // choose the names as before.
        cb1 = qobject_cast<QComboBox *>(g->cellWidget(1, 1));
        // The combo boxes are taken from the grid again, since entering the page proposes the map
        // anew and may replace them. The order is the same as before: Nome leaves the first
        // column, which can then take the registered name.
        cb1->setCurrentIndex(cb1->findData(nome));
        cb0 = qobject_cast<QComboBox *>(g->cellWidget(0, 1));
        cb0->setCurrentIndex(cb0->findData(razao));
        // The first click leads to the confirmation, the second starts the import.
        clicar(f, QStringLiteral("btContinuar"));
        clicar(f, QStringLiteral("btContinuar"));
        QCOMPARE(f->pcPaginas->currentIndex(), int(Form::pgResumo));
        QVERIFY(!f->btContinuar->isVisible());
        QVERIFY(!f->btVoltar->isVisible());
        // The import goes on in the event loop after the click returns, so the end has to be
        // waited for.
        QTRY_COMPARE(texto(f, QStringLiteral("lblImportando")), QStringLiteral("Pronto!"));
        QCOMPARE(texto(f, QStringLiteral("lblProgresso")), QStringLiteral("Importação concluída com sucesso."));
        QVERIFY(f->btFechar->isEnabled());
        QVERIFY(!f->btCancelar->isVisible());
        // A QProgressBar with both limits at 0 shows endless activity; a maximum of 1 shows that
        // the indicator has come to rest.
        QCOMPARE(f->aiIndicador->maximum(), 1);
        clicar(f, QStringLiteral("btFechar"));
    }));
    QVERIFY(m_resultado);
    // Ordered by name so that row 0 is surely Ana's: "Ana C." sorts before "Bia D.".
    const QList<QVariantList> linhas = d.committed(
        QStringLiteral("select NOME, RAZAO_SOCIAL, TELEFONE from CLIENTE where IMPORTADO = 1 order by NOME"));
    QCOMPARE(linhas.size(), 2);
    // The swapped map at work: the line "Ana;Ana C.;Ana Ltda;1111" gives NOME from its second
    // value and RAZAO_SOCIAL from its first, while "Ana Ltda" is dropped. The telephone is there
    // because the second proposal mapped it again.
    QCOMPARE(linhas[0].value(0).toString(), QStringLiteral("Ana C."));
    QCOMPARE(linhas[0].value(1).toString(), QStringLiteral("Ana"));
    QCOMPARE(linhas[0].value(2).toString(), QStringLiteral("1111"));
}

void tst_TAssistenteImportarForm::codificacaoEPrimeiraLinha()
{
    // Two files are queued and taken in this order: the first by btEscolherArquivo, the second by
    // btTrocarArquivo.
    m_arquivos->Preset(escrever(QStringLiteral("utf8.csv"), QStringLiteral("Nome\nAçougue\n").toUtf8()));
    m_arquivos->Preset(csv(QStringLiteral("um.csv"), QStringLiteral("Nome;CPF\nAna;1\n")));
    QVERIFY(executar([this](Form *f) {
        clicar(f, QStringLiteral("btEscolherArquivo"));
        QCOMPARE(f->btCodificacao->text(), QStringLiteral("UTF-8"));
        // The menu entries go by position: 0 is ANSI, 2 is UTF-8. The form picked UTF-8 by itself
        // from the bytes of the file.
        QVERIFY(f->mnCodificacao[2]->isChecked());
        QAbstractItemModel *m = f->grdArquivo->model();
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Açougue"));
        // The file is read again with the chosen encoding. The "ç" is the two bytes C3 A7 in
        // UTF-8, which Windows-1252 shows as "Ã" and "§".
        f->mnCodificacao[0]->trigger();
        QCOMPARE(f->btCodificacao->text(), QStringLiteral("ANSI"));
        // The model is asked for again after each change of encoding, as the grid may have been
        // given a new one.
        m = f->grdArquivo->model();
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("AÃ§ougue"));
        f->mnCodificacao[1]->trigger();
        m = f->grdArquivo->model();
        // Entry 1 turns each byte outside ASCII into a question mark, so the two bytes of "ç" give
        // two marks.
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("A??ougue"));
        QCOMPARE(f->Codificacao(), 1);

        clicar(f, QStringLiteral("btTrocarArquivo"));
        QCOMPARE(f->lblArquivo->text(), QStringLiteral("um.csv"));
        // The encoding belongs to the file, not to the form: entry 1 was in use before the change,
        // and the new file, plain ASCII, starts as ANSI.
        QCOMPARE(f->btCodificacao->text(), QStringLiteral("ANSI"));
        QCOMPARE(f->lblLinhas->text(), QStringLiteral("1 linha encontrada"));
        QTest::mouseClick(f->ckPrimeiraLinha, Qt::LeftButton);
        QVERIFY(!f->ckPrimeiraLinha->isChecked());
        // Without the switch the title line counts as data, so the same file goes from one row to
        // two. "CPF" becomes a value of row 0 and the columns get numbered titles, starting at 1.
        QCOMPARE(f->lblLinhas->text(), QStringLiteral("2 linhas encontradas"));
        m = f->grdArquivo->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Coluna 1"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Coluna 2"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("CPF"));
        clicar(f, QStringLiteral("btContinuar"));
        auto *cb = qobject_cast<QComboBox *>(f->grdColMap->cellWidget(0, 1));
        // -1 is the data of the unassociated choice. "Coluna 1" matches no field, so nothing is
        // proposed.
        QCOMPARE(cb->currentData().toInt(), -1);
        QCOMPARE(f->grdColMap->item(0, 0)->text(), QStringLiteral("Coluna 1"));
        // Closed on the map page, before an import ran, so ImportarCliente answers false.
        clicar(f, QStringLiteral("btFechar"));
    }));
    QVERIFY(!m_resultado);
}

void tst_TAssistenteImportarForm::cancelar()
{
    // Long enough for part of the rows to be kept before the cancel at row 150, with 100 more
    // still to come.
    QString conteudo = QStringLiteral("Nome\n");
    for (int i = 1; i <= 250; ++i)
        conteudo += QStringLiteral("Lote %1\n").arg(i);
    m_arquivos->Preset(csv(QStringLiteral("lote.csv"), conteudo));
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    QVERIFY(executar([this](Form *f) {
        QStringList progresso;
        // Called for each row during the import, which gives an exact moment to press the button.
        // progresso is captured by reference and outlives its use, because this function waits
        // below until the import has stopped.
        f->Controller().OnImportItem = [f, &progresso](TznImporterController &, int aRow, int) {
            if (aRow == 150) {
                progresso << f->lblProgresso->text();
                QTest::mouseClick(f->btCancelar, Qt::LeftButton);
            }
        };
        importarTudo(f);
        // While the import runs only the cancel button can be used. The two change roles when it
        // stops.
        QVERIFY(f->btCancelar->isVisible());
        QVERIFY(!f->btFechar->isEnabled());
        QTRY_COMPARE(texto(f, QStringLiteral("lblImportando")), QStringLiteral("Cancelado!"));
        QCOMPARE(progresso, QStringList(QStringLiteral("Importando 150 de 250...")));
        QCOMPARE(texto(f, QStringLiteral("lblProgresso")), QStringLiteral("Importação cancelada."));
        QVERIFY(f->btFechar->isEnabled());
        clicar(f, QStringLiteral("btFechar"));
    }));
    // A cancelled import still answers true, unlike a wizard closed early or a database error.
    QVERIFY(m_resultado);
    // A cancel does not undo everything: 99 new payees stay although row 150 had been reached.
    // Only the rows already committed remain, and the later ones are dropped.
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 99);
}

void tst_TAssistenteImportarForm::arquivoVazio()
{
    // Not even a title line: the file has no rows and no columns.
    m_arquivos->Preset(csv(QStringLiteral("vazio.csv"), QString()));
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    QVERIFY(executar([this](Form *f) {
        clicar(f, QStringLiteral("btEscolherArquivo"));
        QCOMPARE(f->lblLinhas->text(), QStringLiteral("Nenhuma linha encontrada no arquivo"));
        // An empty file does not block the way. The buttons stay usable, the import ends as a
        // success with nothing added, and the result is true.
        for (int i = 0; i < 3; ++i)
            clicar(f, QStringLiteral("btContinuar"));
        QTRY_COMPARE(texto(f, QStringLiteral("lblImportando")), QStringLiteral("Pronto!"));
        clicar(f, QStringLiteral("btFechar"));
    }));
    QVERIFY(m_resultado);
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes);
}

void tst_TAssistenteImportarForm::arquivoIlegivel()
{
    // A folder by the file's name: it cannot be read as a file.
    const QString pasta = d.file->folder() + QStringLiteral("/pasta.csv");
    QVERIFY(QDir().mkpath(pasta));
    m_arquivos->Preset(pasta);
    // Queued before the click, since the message comes up while the file is being opened.
    // Pending() at 0 then proves that it was shown.
    m_user->Ok(QStringLiteral("File not found: ") + pasta);
    QVERIFY(executar([this](Form *f) {
        clicar(f, QStringLiteral("btEscolherArquivo"));
        QCOMPARE(m_user->Pending(), 0);
        // After the message the form stays open and looks as it does with an empty file.
        QCOMPARE(f->lblLinhas->text(), QStringLiteral("Nenhuma linha encontrada no arquivo"));
        clicar(f, QStringLiteral("btFechar"));
    }));
    QVERIFY(!m_resultado);
}

void tst_TAssistenteImportarForm::erroDoBanco()
{
    // The exception has to exist before the trigger that names it is created.
    d.exec(QStringLiteral("create exception E_TESTE 'Recusado pelo teste'"));
    d.exec(QStringLiteral("create trigger T_TESTE for CLIENTE before insert as begin "
                          "if (new.NOME = 'Erro') then exception E_TESTE; end"));
    // "Boa" is accepted before "Erro" is refused, so the table has something to undo when the
    // import fails.
    m_arquivos->Preset(csv(QStringLiteral("erro.csv"), QStringLiteral("Nome\nBoa\nErro\n")));
    m_user->Ok(QStringLiteral("Recusado pelo teste"));
    const int antes = d.contar(QStringLiteral("CLIENTE"));
    QVERIFY(executar([this](Form *f) {
        importarTudo(f);
        // The message appears during the import, so wait until the queued answer has been used.
        QTRY_COMPARE(m_user->Pending(), 0);
        QCOMPARE(f->pcPaginas->currentIndex(), int(Form::pgResumo));
        QVERIFY(f->btFechar->isEnabled());
        QVERIFY(!f->btCancelar->isVisible());
        QCOMPARE(f->aiIndicador->maximum(), 1);
        QVERIFY(f->Controller().GetLastError().contains(QStringLiteral("Recusado pelo teste")));
        clicar(f, QStringLiteral("btFechar"));
    }));
    QVERIFY(!m_resultado);
    // Unlike a cancel, the error leaves nothing behind: "Boa", inserted just before, is undone
    // with the rest.
    QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes);
}

// QTEST_MAIN creates the application object and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_TAssistenteImportarForm)
#include "tst_TAssistenteImportarForm.moc"
