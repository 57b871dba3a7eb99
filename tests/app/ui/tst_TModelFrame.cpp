/*
 * Checks the behaviour screens inherit from TModelFrame, using a small derived screen that counts
 * the calls it receives. The cases cover the states from Open through ShowFrame to CloseFrame, the
 * period filter buttons, the details panel, the stored grid layout and the guarded commands. Every
 * case gets a fresh temporary folder for its settings, so nothing stored by one can reach another.
 * Where something must persist, the case closes and deletes a frame, then builds a second one that
 * has to read the state back.
 */
#include "app/ui/TModelFrame.h"
#include "app/TSettings.h"
#include "KitTestResponder.h"

#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "base/znMemIniFileUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

// A screen as the module screens are: it overrides Open, UpdateFrame and CloseFrame and
// calls the base first.
class TTesteFrame : public TModelFrame
{
    Q_OBJECT
public:
    using TModelFrame::TModelFrame;
    using TModelFrame::Open;
    // Counts the calls to UpdateFrame; lifeCycle expects one more for each ShowFrame.
    int updates = 0;
    int filterChanges = 0;
    // Stays null in the cases that need no grid, and Open and CloseFrame then skip the layout.
    kit::GridView *grid = nullptr;

    // Restores the layout once the base has opened, so the grid must already have its model and
    // columns when Open is called.
    void Open() override
    {
        TModelFrame::Open();
        if (grid)
            RestoreGridLayout(grid);
    }
    void UpdateFrame() override { ++updates; }
    // Stores the layout while the screen is still open, and only then lets the base close it.
    void CloseFrame() override
    {
        if (grid)
            StoreGridLayout(grid);
        TModelFrame::CloseFrame();
    }
    void FiltroDataAlterado() override { ++filterChanges; }

    using TModelFrame::CriarAcao;
    using TModelFrame::ExecutarOperacao;
    int commands = 0;
    // The third call throws, which lets screenCommands check both the normal and the failing path
    // with one command. The counter goes up before the throw, so the failing call is counted too.
    void Command()
    {
        ++commands;
        if (commands == 3)
            throw std::runtime_error("Não foi possível gravar.");
    }
};

class tst_TModelFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void constructors();
    void lifeCycle();
    void periodButtons_data();
    void periodButtons();
    void pressingAgainAndSwitchingButtons();
    void reopeningReleasesTheButton();
    void greeting_data();
    void greeting();
    void detailsPanel();
    void gridLayoutInTheScreensSection();
    void screenCommands();

private:
    // Replaced in init(), so the old folder is removed only after cleanup() has finalized the
    // settings that used it.
    std::unique_ptr<QTemporaryDir> m_root;
};

void tst_TModelFrame::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // Both variables must be set before Initialize, so that the settings are opened under the
    // temporary folder and not in the user's own.
    qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
    TSettings::Initialize(false, QString());
}

void tst_TModelFrame::cleanup()
{
    // Finalized while the variables still point to the temporary folder, in case the settings are
    // written on the way out.
    TSettings::Finalize();
    qunsetenv("TALVORO_FOLDERS_ROOT");
    qunsetenv("TALVORO_APP_DIR");
}

void tst_TModelFrame::constructors()
{
    QWidget owner;
    // Given a parent, the frame starts able to run operations, with type -1 and already counted as
    // opened, though not active. Its scale is 0 until Open sets it to 100.
    TTesteFrame frame(&owner, &owner);
    QVERIFY(frame.CanExecOperation());
    QCOMPARE(frame.Tipo(), -1);
    QCOMPARE(frame.PSScale(), 0);
    QVERIFY(frame.Opened());
    QVERIFY(!frame.Active());
    QCOMPARE(frame.size(), QSize(714, 469));
    frame.Open();
    QCOMPARE(frame.PSScale(), 100);

    // With the owner alone the defaults are the opposite: no operations, type 0 and not opened.
    auto *bare = new TTesteFrame(&owner);
    QVERIFY(!bare->CanExecOperation());
    QCOMPARE(bare->Tipo(), 0);
    QVERIFY(!bare->Opened());
    // Owned by the owner although shown nowhere: freed with it.
    QPointer<TTesteFrame> watch(bare);
    struct Action : IznFrameAction { void Execute() override {} } action;
    TTesteFrame withAction(&owner, &owner, &action);
    QCOMPARE(withAction.FrameAction(), &action);
    QCOMPARE(withAction.Tipo(), -1);
    {
        QWidget shortLived;
        // A null parent must not mean a leak: the owner's destruction at the end of this block has
        // to free the frame, which the QPointer shows by turning null.
        auto *detached = new TTesteFrame(&shortLived, nullptr);
        watch = detached;
    }
    QVERIFY(watch.isNull());
}

// Takes one frame through two rounds of open, show and close, because screens are reopened without
// being built again.
void tst_TModelFrame::lifeCycle()
{
    QWidget owner;
    auto *frame = new TTesteFrame(&owner, nullptr);
    // True asks for the margins checked below; the second round passes false and expects none.
    frame->Open(true);
    QVERIFY(frame->Active());
    QVERIFY(frame->Opening());
    QVERIFY(!frame->Closing());
    QCOMPARE(frame->contentsMargins(), QMargins(3, 8, 3, 6));
    // The name is the class name without its leading T, TTesteFrame giving "TesteFrame", and it is
    // also the section the frame's settings are stored under.
    QCOMPARE(frame->objectName(), QString("TesteFrame"));
    QCOMPARE(frame->GetSecaoConfig(), QString("TesteFrame"));

    frame->ShowFrame();
    QCOMPARE(frame->parentWidget(), &owner);   // no parent: the owner shows it
    QVERIFY(frame->Created());
    // Opening lasts from Open until the first ShowFrame, which also marks the frame as created.
    QVERIFY(!frame->Opening());
    QCOMPARE(frame->updates, 1);

    frame->CloseFrame();
    QVERIFY(!frame->Active());
    QVERIFY(frame->Closing());
    QVERIFY(!frame->Opened());

    frame->Open(false);
    QCOMPARE(frame->contentsMargins(), QMargins());
    // Opening again must clear the closing state left by CloseFrame.
    QVERIFY(!frame->Closing());
    frame->ShowFrame();
    QCOMPARE(frame->updates, 2);
    frame->SetTipo(4);
    QCOMPARE(frame->Tipo(), 4);
    QVERIFY(!frame->GetDxConponent());
    QVERIFY(!frame->GetDxTableView());
    QVERIFY(!frame->EditConfig());
}

// The expected values assume that today is 5 March 2024, which periodButtons sets. The year is a
// leap year, so the ranges that cross February also test its 29th day.
void tst_TModelFrame::periodButtons_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QDateTime>("de");
    QTest::addColumn<QDateTime>("ate");
    QTest::addColumn<QString>("text");
    // Upper bound of the periods that have no end of their own.
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    // Periods that end on a given day include it up to its last millisecond.
    const QTime end(23, 59, 59, 999);
    // Counts back 7 whole days from 5 March: 5 days reach 29 February, 2 more reach the 27th. The
    // 30-day row reaches 4 February in the same way.
    QTest::addRow("0: last 7 days") << 0 << "Últimos 7 dias" << QDateTime(QDate(2024, 2, 27), QTime(0, 0)) << latest
                                    << "Agendamento de Contas: últimos 7 dias, desde 27/02/2024";
    QTest::addRow("1: last 30 days") << 1 << "Últimos 30 dias" << QDateTime(QDate(2024, 2, 4), QTime(0, 0)) << latest
                                     << "Agendamento de Contas: últimos 30 dias, desde 04/02/2024";
    QTest::addRow("2: last month") << 2 << "Mês anterior" << QDateTime(QDate(2024, 2, 1), QTime(0, 0))
                                   << QDateTime(QDate(2024, 2, 29), end) << "Agendamento de Contas: mês anterior, fevereiro/2024";
    QTest::addRow("3: today, to its last millisecond") << 3 << "Hoje" << QDateTime(QDate(2024, 3, 5), QTime(0, 0))
                                                       << QDateTime(QDate(2024, 3, 5), end) << "Agendamento de Contas: hoje, 05/mar";
    QTest::addRow("4: this month") << 4 << "Este mês" << QDateTime(QDate(2024, 3, 1), QTime(0, 0))
                                   << QDateTime(QDate(2024, 3, 31), end) << "Agendamento de Contas: este mês, março/2024";
    QTest::addRow("5: this year") << 5 << "Este ano" << QDateTime(QDate(2024, 1, 1), QTime(0, 0))
                                  << QDateTime(QDate(2024, 12, 31), end) << "Agendamento de Contas: este ano, 2024";
    // Tag 7 has no period of its own and falls back to everything, from year 100 to the upper
    // limit.
    QTest::addRow("other tag: everything") << 7 << "Tudo" << QDateTime(QDate(100, 1, 1), QTime(0, 0)) << latest
                                           << "Agendamento de Contas: tudo";
    // The upper bound is handed over as midnight of 20 February and must come back stretched to
    // the end of that day.
    QTest::addRow("9: the screen's period") << 9 << "Personalizado" << QDateTime(QDate(2024, 1, 10), QTime(0, 0))
                                            << QDateTime(QDate(2024, 2, 20), end)
                                            << "Agendamento de Contas: de 10/01/2024 até 20/02/2024";
}

void tst_TModelFrame::periodButtons()
{
    QFETCH(int, tag);
    QFETCH(QString, hint);
    QFETCH(QDateTime, de);
    QFETCH(QDateTime, ate);
    QFETCH(QString, text);
    QWidget owner;
    TTesteFrame frame(&owner, &owner);
    // Fixes the date the periods are counted from, so the rows do not depend on the day the test
    // runs.
    frame.SetHoje(QDate(2024, 3, 5));
    frame.SetTitle("Agendamento de Contas");
    TznButton bt(&frame);
    // The period is chosen by this dynamic property, so it has to be set before the click.
    bt.setProperty("Tag", tag);
    bt.setToolTip(hint);
    if (tag == 9) {
        // The screen sets the bounds, then presses the button.
        struct Access : TTesteFrame { using TModelFrame::setDataFiltro; };
        static_cast<Access &>(static_cast<TTesteFrame &>(frame))
            .setDataFiltro(QDateTime(QDate(2024, 1, 10), QTime(0, 0)), QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
    }
    // Calls the handler directly with the button as its argument, so no signal needs to be
    // connected.
    frame.BtFiltroDataClick(&bt);
    QVERIFY(bt.Down());
    QVERIFY(frame.UsarFiltroData());
    QCOMPARE(frame.CurrentBtData(), &bt);
    QCOMPARE(frame.DataDe(), de);
    QCOMPARE(frame.DataAte(), ate);
    QCOMPARE(frame.FilterText(), text);
    // One click must notify the screen once, even though it changes both bounds.
    QCOMPARE(frame.filterChanges, 1);
}

void tst_TModelFrame::pressingAgainAndSwitchingButtons()
{
    QWidget owner;
    TTesteFrame frame(&owner, &owner);
    frame.SetHoje(QDate(2024, 3, 5));
    frame.SetTitle("Agendamento de Contas");
    TznButton hoje(&frame), mes(&frame);
    hoje.setProperty("Tag", 3);
    hoje.setToolTip("Hoje");
    mes.setProperty("Tag", 4);
    mes.setToolTip("Este mês");

    frame.BtFiltroDataClick(&hoje);
    // Only one period can be active: pressing the second button releases the first and replaces
    // the bounds.
    frame.BtFiltroDataClick(&mes);
    QVERIFY(!hoje.Down());
    QVERIFY(mes.Down());
    QCOMPARE(frame.DataDe().date(), QDate(2024, 3, 1));

    // Pressing the active button again turns the filter off and leaves no current button.
    frame.BtFiltroDataClick(&mes);
    QVERIFY(!mes.Down());
    QVERIFY(!frame.UsarFiltroData());
    QVERIFY(!frame.CurrentBtData());
    QCOMPARE(frame.FilterText(), QString("Agendamento de Contas: (todos)"));
}

// Reopening lets go of the button but not of the filter. A screen that needs the button to look
// pressed has to press it again.
void tst_TModelFrame::reopeningReleasesTheButton()
{
    QWidget owner;
    TTesteFrame frame(&owner, &owner);
    TznButton bt(&frame);
    bt.setProperty("Tag", 3);
    frame.Open();
    frame.BtFiltroDataClick(&bt);
    frame.CloseFrame();
    frame.Open();
    QVERIFY(!bt.Down());
    QVERIFY(!frame.CurrentBtData());
    QVERIFY(frame.UsarFiltroData());   // the filter and its bounds stay
    // SetHoje is not called here, so the bound follows the real current date.
    QCOMPARE(frame.DataDe().date(), QDate::currentDate());
}

// The rows sit on the limits: afternoon starts at exactly 12:00 and evening at exactly 18:00.
void tst_TModelFrame::greeting_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("greeting");
    QTest::addRow("11:59") << QTime(11, 59) << "Bom dia.";
    QTest::addRow("12:00") << QTime(12, 0) << "Boa tarde.";
    // The time carries 59 seconds, to test the last second before evening.
    QTest::addRow("17:59") << QTime(17, 59, 59) << "Boa tarde.";
    QTest::addRow("18:00") << QTime(18, 0) << "Boa noite.";
    // Midnight already counts as morning.
    QTest::addRow("00:00") << QTime(0, 0) << "Bom dia.";
}

void tst_TModelFrame::greeting()
{
    QFETCH(QTime, time);
    QFETCH(QString, greeting);
    QCOMPARE(TModelFrame::Saudacao(time), greeting);
}

void tst_TModelFrame::detailsPanel()
{
    QWidget owner;
    owner.resize(800, 500);
    // The owner must be on screen, because the clicks below are real mouse events and need a laid
    // out window.
    owner.show();
    // Builds a content area with a side panel bk that holds the details and both buttons. It is
    // called twice, so that the second frame can only know the panel's state from the settings.
    auto makeFrame = [&](TTesteFrame *&frame, TznButton *&abrir, QWidget *&bk, QWidget *&detalhes) {
        frame = new TTesteFrame(&owner, &owner);
        auto *layout = new QHBoxLayout(frame);
        auto *conteudo = new QWidget(frame);
        bk = new QWidget(frame);
        // This is the width the panel must return to when opened; closed, it shrinks to 26.
        bk->setFixedWidth(250);
        auto *bkLayout = new QHBoxLayout(bk);
        detalhes = new QWidget(bk);
        bkLayout->addWidget(detalhes);
        // Created before abrir, so it is the first TznButton among the children of bk; a later
        // step finds it that way.
        auto *fechar = new TznButton(bk);
        abrir = new TznButton(bk);
        layout->addWidget(conteudo);
        layout->addWidget(bk);
        frame->ConfigurarPainelDetalhes(fechar, abrir, bk, detalhes);
        return fechar;
    };
    TTesteFrame *frame;
    TznButton *abrir;
    QWidget *bk, *detalhes;
    TznButton *fechar = makeFrame(frame, abrir, bk, detalhes);
    QCOMPARE(abrir->pos(), QPoint(5, 8));
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // Never stored: shown closed.
    frame->Open();
    frame->ShowFrame();
    QCOMPARE(bk->width(), 26);
    QVERIFY(detalhes->isHidden());
    QVERIFY(!abrir->isHidden());
    QCOMPARE(bk->layout()->contentsMargins(), QMargins(4, 4, 4, 4));

    QTest::mouseClick(abrir, Qt::LeftButton);
    QCOMPARE(bk->width(), 250);
    QVERIFY(!detalhes->isHidden());
    QVERIFY(abrir->isHidden());
    QCOMPARE(bk->layout()->contentsMargins(), QMargins(8, 8, 8, 8));
    // The main window takes the screen off before closing it; the panel's state still counts.
    frame->setParent(nullptr);
    frame->CloseFrame();
    frame->setParent(&owner);
    // The default of -1 tells a value that was never stored from a stored 0.
    QCOMPARE(Settings->LoadIntUserProp("TesteFrame", "DetPanelShow", -1), 1);

    // A screen made anew reads it back and opens.
    delete frame;
    makeFrame(frame, abrir, bk, detalhes);
    frame->show();
    frame->Open();
    frame->ShowFrame();
    QVERIFY(!detalhes->isHidden());
    QCOMPARE(bk->width(), 250);
    // The first button in bk is the one that closes the panel, as it was created first.
    QTest::mouseClick(static_cast<TznButton *>(bk->findChildren<TznButton *>().first()), Qt::LeftButton);
    QVERIFY(detalhes->isHidden());
    frame->CloseFrame();
    QCOMPARE(Settings->LoadIntUserProp("TesteFrame", "DetPanelShow", -1), 0);
    Q_UNUSED(fechar);
}

void tst_TModelFrame::gridLayoutInTheScreensSection()
{
    // The layout concerns columns only, so the model needs no rows.
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"ID", "NOME", "VALOR"});
    QWidget owner;
    // Each frame starts with the columns visible and in the order ID, NOME, VALOR; any difference
    // in the second one comes from the stored layout.
    auto makeFrame = [&] {
        auto *frame = new TTesteFrame(&owner, &owner);
        // The object name decides the settings section and the grid's name starts each key, which
        // gives "tbvContas.ID.Visible" under "ContasFrame".
        frame->setObjectName("ContasFrame");
        frame->grid = new kit::GridView(frame);
        frame->grid->setObjectName("tbvContas");
        frame->grid->SetModel(&model);
        frame->grid->AddColumn("ID");
        frame->grid->AddColumn("NOME");
        frame->grid->AddColumn("VALOR");
        return frame;
    };
    TTesteFrame *frame = makeFrame();
    frame->Open();
    frame->ShowFrame();
    frame->grid->ColumnByFieldName("ID")->SetVisible(false);
    // Moving VALOR to the front and hiding ID changes both kinds of state that must survive.
    frame->grid->ColumnByFieldName("VALOR")->SetIndex(0);
    frame->CloseFrame();
    QCOMPARE(ReadIniInteger(Settings->UserSettingFileName(), "ContasFrame", "tbvContas.ID.Visible", -1), 0);
    delete frame;

    frame = makeFrame();
    // The second frame is never shown: the layout has to be back as soon as Open returns.
    frame->Open();
    QVERIFY(!frame->grid->ColumnByFieldName("ID")->Visible());
    QCOMPARE(frame->grid->Column(0)->FieldName(), QString("VALOR"));
    delete frame;
}

void tst_TModelFrame::screenCommands()
{
    // An action's command runs only while the screen may run operations, and its error is
    // shown to the user instead of leaving into the event loop.
    KitTestResponder user;
    QWidget owner;
    TTesteFrame frame(&owner, &owner);
    QAction *gravar = frame.CriarAcao(QStringLiteral("Gravar"), QStringLiteral("btGravar"), QIcon(),
                                      &TTesteFrame::Command);
    // An action made without a command, as for an entry that just holds a menu; triggering it must
    // do nothing.
    QAction *menu = frame.CriarAcao(QStringLiteral("Ferramentas"), QStringLiteral("btFerramentas"), QIcon());
    QCOMPARE(gravar->objectName(), QStringLiteral("btGravar"));
    QCOMPARE(gravar->text(), QStringLiteral("Gravar"));
    QCOMPARE(gravar->parent(), &frame);
    QCOMPARE(menu->objectName(), QStringLiteral("btFerramentas"));
    menu->trigger();

    gravar->trigger();
    QCOMPARE(frame.commands, 1);
    // While operations are off, neither the action nor a direct ExecutarOperacao may reach the
    // command, so the count stays at 1.
    frame.SetCanExecOperation(false);
    gravar->trigger();
    frame.ExecutarOperacao([&] { frame.Command(); });
    QCOMPARE(frame.commands, 1);
    frame.SetCanExecOperation(true);
    frame.ExecutarOperacao([&] { frame.Command(); });
    QCOMPARE(frame.commands, 2);
    QCOMPARE(user.Requests().size(), 0);
    // Queued just before the third call, the one that throws. The exception's text must reach the
    // user as one message, and trigger() must return normally.
    user.Ok(QStringLiteral("Não foi possível gravar."));
    gravar->trigger();
    QCOMPARE(frame.commands, 3);
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Pending(), 0);
}

// The classes above use Q_OBJECT in a .cpp file, so the generated .moc has to be included after
// them.
QTEST_MAIN(tst_TModelFrame)
#include "tst_TModelFrame.moc"
