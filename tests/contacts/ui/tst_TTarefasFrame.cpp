// The tasks panel of the main window and the task editor, offscreen on a real data file:
// a new task through "Novo" and the tasks timer, "Marcar como Concluído", "Exibir
// Concluídos", "Apagar", the row styles, a failed save, and the one frame reopened.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TarefasFixture.h"

#include "app/App.Consts.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/TTalvoroMainForm.h"
#include "contacts/ui/TTarefaForm.h"
#include "contacts/ui/TTarefasFrame.h"
#include "data/BrFormat.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "kit/DesktopGateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

using kittest::Find;

namespace {

// The name goes through fromLatin1(), so it has to be plain ASCII; an accented UTF-8 name would be
// read as other characters and find nothing.
void clicar(QWidget *d, const char *nome) { QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(nome)), Qt::LeftButton); }

// Today at midnight. The completion date is compared for exact equality, so the time part has to
// be zero on the expected side too.
QDateTime hoje() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

} // namespace

// Drives the panel as a user would: tasks are written through the fixture, the main window is
// opened, buttons get mouse clicks, and the outcome is checked both in the widgets and in the
// TAREFAS table. init() and cleanup() run around each test function and around each row of a
// data-driven one, so every row starts from its own folder, settings, data file and window. A test
// must therefore create its tasks before abrirPainel(), which reads the list.
class tst_TTarefasFrame : public QObject
{
    Q_OBJECT

private:
    // Not reset in cleanup(), so the folder outlives TSettings::Finalize(). The next init()
    // replaces it, which deletes the old folder.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TImagensDm> m_images;
    tarefas::Fixture d;
    // Holds the scripted answers to message boxes. An answer is queued before the click that
    // raises the question, because that click does not return until the question is answered.
    std::unique_ptr<KitTestResponder> m_user;
    // Null until abrirPainel() is called, and it owns the window for the rest of the test. The
    // frame pointers the tests hold come from this window, so they must not be used after it is
    // reset.
    std::unique_ptr<TTalvoroMainForm> m_form;

    // The main window with the tasks panel open.
    TTarefasFrame *abrirPainel()
    {
        m_form = std::make_unique<TTalvoroMainForm>();
        kit::DesktopGateway::SetMainForm(m_form.get());
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qWarning("main window not exposed");
        // A disabled button would swallow the click, so null is returned at once. The cast below
        // also gives null when the frame is of another class, and the callers' QVERIFY(frame)
        // covers both cases.
        if (!m_form->btTarefas->isEnabled())
            return nullptr;
        QTest::mouseClick(m_form->btTarefas, Qt::LeftButton);
        return qobject_cast<TTarefasFrame *>(m_form->TarefasFrm());
    }
    // Each record row of the panel's grid, in the order shown.
    QList<QModelIndex> linhas(TTarefasFrame *frame, int coluna = 0)
    {
        // Only top-level rows are walked, since no parent index is passed. The indexes are plain,
        // not persistent: they hold until the model changes, so the tests call this again after
        // each click that reloads the list.
        QList<QModelIndex> r;
        QAbstractItemModel *m = frame->tbvTarefas->Tree()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, coluna);
        return r;
    }
    // Column 0 shows the status as an icon, so its text is read from the tooltip.
    QStringList situacoes(TTarefasFrame *frame)
    {
        QStringList s;
        for (const QModelIndex &i : linhas(frame))
            s << i.data(Qt::ToolTipRole).toString();
        return s;
    }
    // toInt() turns an empty value into 0, so a list without a usable focused record does not
    // match the id of a task.
    int idFocado(TTarefasFrame *frame)
    {
        return frame->tbvTarefas->Value(frame->tbvTarefas->FocusedRecordIndex(), QStringLiteral("ID")).toInt();
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_root = std::make_unique<QTemporaryDir>();
        // Both variables point into the temporary folder before the settings are initialised, so
        // paths taken from them stay inside it. They belong to the whole process, which is why
        // cleanup() unsets them.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
        QDir().mkpath(m_root->path() + "/App");
        TSettings::Initialize(false, QString());
        EnderecoAtualizacao.clear();
        Settings->StoreIntUserProp("Ajuda", "MostrarNovidades", 0);
        m_images = std::make_unique<TImagensDm>();
        QVERIFY(d.abrir());
        // The hooks are one shared object, taken here by reference. It is first overwritten with a
        // default one, so nothing set earlier remains, and then only the two hooks the tasks panel
        // needs are filled in.
        TLigacoesPrincipal &l = LigacoesPrincipal();
        l = TLigacoesPrincipal();
        // The lambda captures nothing and looks up TarefasData at each call, so it may be called
        // only while the data file is open.
        l.TarefasAbertas = [] { return TarefasData->TarefasAbertas(); };
        l.TarefasFrame = ClasseDeFrame<TTarefasFrame>();
        Sessao->EdicaoIdAtual = 0;
        Sessao->ModuloIdAtual = 0;
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // m_user is created last in init(), so it is null when init() stopped early. A pending
        // answer means that an expected question never came up, which fails the test.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        // The window goes first, while the data, images and settings its widgets use still exist.
        // The hooks are cleared before d.fechar() because one of them reads TarefasData, and the
        // settings go after everything else.
        m_form.reset();
        m_user.reset();
        LigacoesPrincipal() = TLigacoesPrincipal();
        d.fechar();
        m_images.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    // Follows the notice through three states: with only a task in status 1 it is hidden, with a
    // new one in status 0 it shows, and once that one is moved to status 2 it is hidden again.
    void novaTarefaPeloPainel()
    {
        const int antiga = d.tarefa(QStringLiteral("Antiga"), 1);
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QVERIFY(m_form->btTarefas->Down());
        QVERIFY(!frame->pnAviso->isVisible());
        // Called directly so that the test need not wait for the timer.
        m_form->VerNovasTarefas();
        QCOMPARE(m_form->btTarefas->toolTip(), QStringLiteral("Mostrar Tarefas"));

        // The click does not return while the dialog is open, so the checks on the dialog run in
        // the second lambda. A failed QVERIFY there leaves only that lambda, not the test
        // function, though the failure is still recorded.
        QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(frame->btNovo, Qt::LeftButton); },
                                    [&](QWidget *dlg) {
                                        QCOMPARE(dlg->windowTitle(), QStringLiteral("Tarefa"));
                                        // What this program does not offer stays out of sight.
                                        for (const char *oculto : {"btAceitar", "btRecusar"})
                                            QVERIFY(Find<TznButton>(dlg, QString::fromLatin1(oculto))->isHidden());
                                        // isHidden() asks whether the widget itself was hidden.
                                        // !isVisible() would also hold when merely a parent is out
                                        // of view.
                                        QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnAtribuido"))->isHidden());
                                        QVERIFY(Find<QLabel>(dlg, QStringLiteral("lblSolicitante"))->isHidden());
                                        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("cbStatus"))->currentText(),
                                                 QStringLiteral("Nova"));
                                        QVERIFY(!Find<QLineEdit>(dlg, QStringLiteral("edtCriado"))->text().isEmpty());
                                        QTest::keyClicks(Find<QLineEdit>(dlg, QStringLiteral("edtDescricao")),
                                                         QStringLiteral("Pagar IPTU"));
                                        clicar(dlg, "btOK");
                                    }));
        const QList<QVariantList> rows =
            d.committed(QStringLiteral("select ID, STATUS, CRIADO from TAREFAS where DESCRICAO = 'Pagar IPTU'"));
        QCOMPARE(rows.size(), 1);
        const int id = rows.first().value(0).toInt();
        QCOMPARE(rows.first().value(1).toInt(), 0);
        // The test types only the description, so a creation date here was filled in by the
        // program.
        QVERIFY(!rows.first().value(2).isNull());
        // The list reopens on the task just saved; the notice and the timer's next tick see it.
        QCOMPARE(idFocado(frame), id);
        QVERIFY(frame->pnAviso->isVisible());
        QCOMPARE(frame->lbAviso->text(), QStringLiteral("Você tem novas tarefas. "));
        m_form->VerNovasTarefas();
        QCOMPARE(m_form->btTarefas->toolTip(), QStringLiteral("Você tem novas tarefas"));

        // Closing and reopening the panel: the same frame, its list read again.
        QPointer<TModelFrame> mesmo = frame;
        // The same button toggles the panel, so this second click closes it.
        QTest::mouseClick(m_form->btTarefas, Qt::LeftButton);
        QVERIFY(!m_form->pnTarefas->isVisible());
        // Closing the panel also closes its query. That is what makes the next opening read the
        // table again.
        QVERIFY(!TarefasData->qrListTarefas->active());
        // The row is changed behind the frame's back, so only a fresh read can show the
        // difference.
        d.exec(QStringLiteral("update TAREFAS set STATUS = 2 where ID = :ID"), {{"ID", id}});
        QTest::mouseClick(m_form->btTarefas, Qt::LeftButton);
        // A QPointer becomes null when its object is destroyed, so this equality also proves that
        // the frame survived the closing and was not rebuilt.
        QCOMPARE(m_form->TarefasFrm(), mesmo.data());
        QVERIFY(frame->isVisible());
        // Two tasks are stored but one is listed: the task now in status 2 is filtered out, and
        // the focus falls on the remaining one.
        QCOMPARE(frame->tbvTarefas->RecordCount(), 1);
        QCOMPARE(idFocado(frame), antiga);
        QVERIFY(!frame->pnAviso->isVisible());
        m_form->VerNovasTarefas();
        QCOMPARE(m_form->btTarefas->toolTip(), QStringLiteral("Mostrar Tarefas"));
    }

    // The first two rows differ in the date stored beforehand: with none, the task gets today at
    // midnight, while an earlier 10 January 2024 is kept and not replaced by today.
    void marcarComoConcluido_data()
    {
        QTest::addColumn<bool>("nova");
        QTest::addColumn<QVariant>("conclusaoAntes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QDateTime>("conclusao");
        QTest::addRow("existente") << false << QVariant() << 2 << hoje();
        QTest::addRow("existente, já concluída antes")
            << false << QVariant(QDateTime(QDate(2024, 1, 10), QTime(0, 0))) << 2
            << QDateTime(QDate(2024, 1, 10), QTime(0, 0));
        // Every new task is saved as new, the completion date kept.
        QTest::addRow("ao criar") << true << QVariant() << 0 << hoje();
    }
    void marcarComoConcluido()
    {
        QFETCH(bool, nova);
        QFETCH(QVariant, conclusaoAntes);
        QFETCH(int, status);
        QFETCH(QDateTime, conclusao);
        // For "ao criar" the table must stay empty, because the final query has no where clause
        // and expects exactly one row. The other rows start in status 1, so the task is listed and
        // can be edited.
        if (!nova)
            d.tarefa(QStringLiteral("Pagar IPTU"), 1, QVariant(), conclusaoAntes);
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        TznButton *botao = nova ? frame->btNovo : frame->btEditar;
        // Checked first because a click on a disabled button opens no dialog for DriveModal to
        // work on.
        QVERIFY(botao->isEnabled());
        QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(botao, Qt::LeftButton); },
                                    [&](QWidget *dlg) {
                                        if (nova)
                                            QTest::keyClicks(Find<QLineEdit>(dlg, QStringLiteral("edtDescricao")),
                                                             QStringLiteral("Pagar IPTU"));
                                        // There is no click on btOK: "btConcluir" has to save and
                                        // close the dialog by itself.
                                        clicar(dlg, "btConcluir");
                                    }));
        QCOMPARE(d.committed(QStringLiteral("select DESCRICAO, STATUS, CONCLUSAO from TAREFAS")),
                 (QList<QVariantList>{{QStringLiteral("Pagar IPTU"), status, conclusao}}));
    }

    // One task in each of the statuses 0, 2 and 4. Only status 2 depends on the button; the
    // refused task is listed with it up or down, so the list goes from two rows to three and back
    // to two.
    void exibirConcluidos()
    {
        d.tarefa(QStringLiteral("Nova"), 0);
        d.tarefa(QStringLiteral("Feita"), 2);
        d.tarefa(QStringLiteral("Recusada"), 4);
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        QCOMPARE(situacoes(frame), (QStringList{"Novo", "Recusada"}));
        QVERIFY(!linhas(frame).first().data(Qt::DecorationRole).value<QIcon>().isNull());
        QTest::mouseClick(frame->btExibirConcluidos, Qt::LeftButton);
        QVERIFY(frame->btExibirConcluidos->Down());
        QCOMPARE(situacoes(frame), (QStringList{"Novo", "Concluído", "Recusada"}));
        QTest::mouseClick(frame->btExibirConcluidos, Qt::LeftButton);
        QVERIFY(!frame->btExibirConcluidos->Down());
        QCOMPARE(situacoes(frame), (QStringList{"Novo", "Recusada"}));
    }

    void apagar()
    {
        d.tarefa(QStringLiteral("Fica"), 0);
        const int sai = d.tarefa(QStringLiteral("Sai"), 0);
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        // Record indexes start at 0, so 1 is the second task, "Sai". The id is checked before the
        // deletion, since otherwise the wrong task could be removed unnoticed.
        frame->tbvTarefas->SetFocusedRecordIndex(1);
        QCOMPARE(idFocado(frame), sai);
        m_user->No(QStringLiteral("Tem certeza de que quer apagar a tarefa selecionada?"));
        QTest::mouseClick(frame->btApagar, Qt::LeftButton);
        const kit::MessageRequest pergunta = m_user->Last();
        QCOMPARE(pergunta.secondText, QStringLiteral("Esta ação não poderá ser desfeita."));
        QCOMPARE(pergunta.caption(kit::MessageButton::Confirm), QStringLiteral("Apagar Tarefa"));
        QCOMPARE(pergunta.caption(kit::MessageButton::Close), QStringLiteral("Cancelar"));
        // Answering No must leave both rows in place.
        QCOMPARE(d.valor(QStringLiteral("select count(*) from TAREFAS")).toInt(), 2);

        m_user->Yes(QStringLiteral("Tem certeza de que quer apagar a tarefa selecionada?"));
        QTest::mouseClick(frame->btApagar, Qt::LeftButton);
        QCOMPARE(d.committed(QStringLiteral("select DESCRICAO from TAREFAS")),
                 (QList<QVariantList>{{QStringLiteral("Fica")}}));
        QCOMPARE(frame->tbvTarefas->RecordCount(), 1);
        // Deletes the last task as well, to reach the empty list, where neither deleting nor
        // editing may be offered.
        m_user->Yes();
        QTest::mouseClick(frame->btApagar, Qt::LeftButton);
        QCOMPARE(frame->tbvTarefas->RecordCount(), 0);
        QVERIFY(!frame->btApagar->isEnabled());
        QVERIFY(!frame->btEditar->isEnabled());
    }

    // Red needs both an open status (0, 1 or 3) and a due date before today: -1 is red, but 0, due
    // today, is not. A new task that is not overdue gets the highlight colour in semi-bold. Status
    // 2 is grey and struck out and status 4 is dark, and both win over an overdue date. A task in
    // progress that is due in 3 days has no style of its own.
    void estilosDasLinhas_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("dias");  // the due date from today; 99: none
        QTest::addColumn<QString>("cor");
        QTest::addColumn<int>("peso");
        QTest::addColumn<bool>("riscada");
        QTest::addRow("em andamento, vencida ontem") << 1 << -1 << "vermelho" << int(QFont::Normal) << false;
        QTest::addRow("nova, vencida") << 0 << -3 << "vermelho" << int(QFont::Normal) << false;
        QTest::addRow("aceita, vencida") << 3 << -1 << "vermelho" << int(QFont::Normal) << false;
        QTest::addRow("nova, para hoje") << 0 << 0 << "destaque" << int(QFont::DemiBold) << false;
        QTest::addRow("nova, sem data") << 0 << 99 << "destaque" << int(QFont::DemiBold) << false;
        QTest::addRow("concluída, vencida") << 2 << -1 << "cinza" << int(QFont::Normal) << true;
        QTest::addRow("recusada, vencida") << 4 << -1 << "sombra" << int(QFont::Normal) << false;
        QTest::addRow("em andamento, futura") << 1 << 3 << "" << int(QFont::Normal) << false;
    }
    void estilosDasLinhas()
    {
        QFETCH(int, status);
        QFETCH(int, dias);
        QFETCH(QString, cor);
        QFETCH(int, peso);
        QFETCH(bool, riscada);
        // 99 gives an invalid QDate, which is stored as a null due date; with -1 the date is
        // yesterday.
        const QDate previsao = dias == 99 ? QDate() : QDate::currentDate().addDays(dias);
        d.tarefa(QStringLiteral("Pagar IPTU"), status,
                 previsao.isValid() ? QVariant(QDateTime(previsao, QTime(0, 0))) : QVariant());
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        // Finished tasks are hidden at first, so without this click the "concluída" row would find
        // an empty list.
        QTest::mouseClick(frame->btExibirConcluidos, Qt::LeftButton);
        const QList<QModelIndex> rows = linhas(frame, 1);
        QCOMPARE(rows.size(), 1);
        const QModelIndex i = rows.first();
        QCOMPARE(i.data().toString(), QStringLiteral("Pagar IPTU"));
        // The highlight and dark colours come from the frame's own palette, so the test does not
        // depend on the desktop theme.
        const QMap<QString, QColor> cores = {{"vermelho", QColor(Qt::red)},
                                             {"destaque", frame->palette().color(QPalette::Highlight)},
                                             {"cinza", QColor(Qt::gray)},
                                             {"sombra", frame->palette().color(QPalette::Dark)}};
        const QVariant texto = i.data(Qt::ForegroundRole);
        // An unstyled row must return no colour at all, which leaves the text to the view's
        // default; an explicit black would fail.
        if (cor.isEmpty())
            QVERIFY(!texto.isValid());
        else
            QCOMPARE(texto.value<QColor>(), cores.value(cor));
        // A row without a font of its own is drawn in the grid's font, so the weight and
        // strike-out are checked on that one.
        const QFont fonte = i.data(Qt::FontRole).isValid() ? i.data(Qt::FontRole).value<QFont>() : frame->tbvTarefas->font();
        QCOMPARE(int(fonte.weight()), peso);
        QCOMPARE(fonte.strikeOut(), riscada);
        // The due date is the row's notes line.
        QCOMPARE(linhas(frame).first().data(kit::GridGroupModel::PreviewRole).toString(),
                 previsao.isValid() ? BrFormat::formatDate(previsao) : QString());
    }

    void tarefaDeOutroUsuarioContada()
    {
        d.tarefa(QStringLiteral("Conferir estoque"), 0, QVariant(), QVariant(), 99);
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        QVERIFY(frame->pnAviso->isVisible());
        m_form->VerNovasTarefas();
        QCOMPARE(m_form->btTarefas->toolTip(), QStringLiteral("Você tem novas tarefas"));
        // The button changes its picture along with its tooltip.
        QCOMPARE(m_form->btTarefas->Style()->ImageIndex(), 1);
    }

    // The save is refused with "recusado pelo teste". The dialog must come back with the typed
    // text intact, and cancelling it afterwards must leave no row and no open query.
    void falhaAoSalvarMostraOErroEMantemODialogo()
    {
        d.recusarFalha();
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        m_user->Ok(QStringLiteral("recusado pelo teste"));
        // The same dialog is met twice, so there are two steps: one up to the refused save and one
        // after the error message has been answered.
        const bool ok = kittest::DriveSequence(
            [&] { QTest::mouseClick(frame->btNovo, Qt::LeftButton); },
            {[&](QWidget *dlg) {
                 QTest::keyClicks(Find<QLineEdit>(dlg, QStringLiteral("edtDescricao")), QStringLiteral("falha"));
                 Find<QPlainTextEdit>(dlg, QStringLiteral("mmObservacoes"))->insertPlainText(QStringLiteral("até sexta"));
                 clicar(dlg, "btOK");
             },
             // Back on what was typed, after the error.
             [&](QWidget *dlg) {
                 QCOMPARE(m_user->Last().kind, kit::MessageKind::Error);
                 QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("falha"));
                 QCOMPARE(Find<QPlainTextEdit>(dlg, QStringLiteral("mmObservacoes"))->toPlainText(),
                          QStringLiteral("até sexta"));
                 // Cancelling ends the dialog, so the click on btNovo can return and the checks
                 // below can run.
                 clicar(dlg, "btCancelar");
             }});
        QVERIFY(ok);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from TAREFAS")).toInt(), 0);
        QCOMPARE(frame->tbvTarefas->RecordCount(), 0);
        QVERIFY(!TarefasData->qrTarefas->active());
    }

    void recusarPerguntaAntes()
    {
        const int id = d.tarefa(QStringLiteral("Revisar contrato"), 0);
        TTarefasFrame *frame = abrirPainel();
        QVERIFY(frame);
        // The hidden "Recusar" still asks first; "Cancelar" keeps the dialog open.
        QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(frame->btEditar, Qt::LeftButton); },
                                    [&](QWidget *dlg) {
                                        auto *recusar = Find<TznButton>(dlg, QStringLiteral("btRecusar"));
                                        m_user->No(QStringLiteral("Tem certeza que quer recusar a tarefa?"));
                                        // click() is called on the button itself because a hidden
                                        // widget is no target for a simulated mouse click.
                                        recusar->click();
                                        // Lets posted events run first; a dialog closing through
                                        // one of them would otherwise still count as visible.
                                        QCoreApplication::processEvents();
                                        QVERIFY(dlg->isVisible());
                                        QCOMPARE(m_user->Last().caption(kit::MessageButton::Confirm),
                                                 QStringLiteral("Sim, recusar"));
                                        m_user->Yes(QStringLiteral("Tem certeza que quer recusar a tarefa?"));
                                        recusar->click();
                                    }));
        // Status 4 is the one the list shows as "Recusada". The confirmed refusal saves and closes
        // the dialog without a click on btOK.
        QCOMPARE(d.valor(QStringLiteral("select STATUS from TAREFAS where ID = :ID"), {{"ID", id}}).toInt(), 4);
    }
};

// Creates the application object that the widgets need. The .moc include below is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_TTarefasFrame)
#include "tst_TTarefasFrame.moc"
