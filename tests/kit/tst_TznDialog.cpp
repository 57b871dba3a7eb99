/*
 * Checks the message box routines in three ways. The request and result tests queue answers on a
 * KitTestResponder, then read back what a routine asked for and which number it returned. The
 * real-dialog tests run the routines inside kittest::DriveModal, whose second callback presses
 * keys or clicks while the first still waits for the dialog to close. The layout tests build a
 * dialog with NewDialog, set its properties, call LayOut and measure the form. Responder and fake
 * shell are created before the routine is called, because its answer is taken and its sound made
 * before it returns.
 */
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "kit/TznButton.h"
#include "kit/TznDialog.h"
#include "base/kxDialogs.h"
#include "kit/znColors.h"
#include "base/znDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QtMath>

using kit::MessageAction;
using kit::MessageButton;
using kit::MessageKind;

// Lets the two enums travel through QTest::addColumn and QFETCH, which store values as QVariant.
// The macro has to stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(kit::MessageKind)
Q_DECLARE_METATYPE(kit::MessageButton)

namespace {

// The routines under test, called with fixed texts; each returns its result as an int
// (the Boolean routines give 1 for a checked option box).
enum Routine { rConfirmar, rConfirmarPadraoNao, rConfirmDialog, rConfirmDialogDefaultClose, rConfirmDialogOption,
               rErrorDialog, rInformationDialog, rWarningDialog, rMostrarErro, rMostrarInformacao,
               rConfirmYesNoCancel };

// Turns a table row into a real call. The rows carry the routine as a plain int, so Routine needs
// no metatype, and a single int result lets one expected column serve routines that return a
// button code, a bool or nothing. A value outside the enum falls through the switch and gives -1,
// which no row expects.
int call(int routine)
{
    // There is no default label, so a compiler that checks enum switches can point out a routine
    // added to Routine but not handled here.
    switch (Routine(routine)) {
    case rConfirmar: return Confirmar(QStringLiteral("Deseja continuar?"));
    case rConfirmarPadraoNao: return ConfirmarPadraoNao(QStringLiteral("Deseja continuar?"));
    case rConfirmDialog:
        return ConfirmDialog(QStringLiteral("Deseja continuar?"), QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false);
    case rConfirmDialogDefaultClose:
        return ConfirmDialogDefaultClose(QStringLiteral("Deseja continuar?"), QString(), QStringLiteral("&Sim"),
                                         QStringLiteral("&Não"), false);
    case rConfirmDialogOption:
        return ConfirmDialogOption(QStringLiteral("Deseja continuar?"), QString(), QStringLiteral("&Sim"),
                                   QStringLiteral("&Não"), QStringLiteral("Aplicar a todos"));
    case rErrorDialog:
        return ErrorDialog(QStringLiteral("Falhou."), QString(), QStringLiteral("OK"), QStringLiteral("Não mostrar novamente"));
    case rInformationDialog:
        return InformationDialog(QStringLiteral("Pronto."), QString(), QStringLiteral("OK"), QStringLiteral("Não mostrar novamente"));
    case rWarningDialog:
        return WarningDialog(QStringLiteral("Atenção."), QString(), QStringLiteral("OK"), QStringLiteral("Não mostrar novamente"));
    // The two Mostrar routines have no result to pass on; 0 stands for "the call came back" and is
    // what realDialogKeys expects for rMostrarErro.
    case rMostrarErro: MostrarErro(QStringLiteral("Falhou.")); return 0;
    case rMostrarInformacao: MostrarInformacao(QStringLiteral("Pronto.")); return 0;
    case rConfirmYesNoCancel: return ConfirmYesNoCancel(QStringLiteral("Salvar as alterações?"));
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first, to
// fill the table for the slot of the same name. A renamed test must have its _data slot renamed
// with it, or its QFETCH calls find no table.
class tst_TznDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routineRequest_data();
    void routineRequest();
    void resultMapping_data();
    void resultMapping();
    void realDialogKeys_data();
    void realDialogKeys();
    void realDialogOptionBox();
    void realYesNoCancel();
    void heightFollowsContent();
    void longCaptionsWidenWindow();
    void overlongCaptionGets100();
    void hiddenIconNarrowsWindow();
    void defaultHotAndRedClose();
    void textFitsItsBox_data();
    void textFitsItsBox();
};

// One row per routine, holding the request it should make. The enter and escape columns name the
// button that key answers with, and None means the key is ignored. An empty captions list marks
// the platform box, whose captions are not compared, and an empty sound means that no beep is
// expected.
void tst_TznDialog::routineRequest_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<MessageButton>("enter");
    QTest::addColumn<MessageButton>("escape");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("sound");

    const QStringList simNao{"&Sim", "&Não"};
    QTest::addRow("Confirmar: Sim é o padrão, Esc responde Não")
        << int(rConfirmar) << "Confirmação" << MessageKind::Question << simNao << MessageButton::Confirm
        << MessageButton::Close << QString() << "SYSTEMQUESTION";
    // The safe answer is the default here, so Enter gives Close. Escape is ignored as well, which
    // forces a deliberate choice; compare the row above, where Escape answers Close.
    QTest::addRow("ConfirmarPadraoNao: Não é o padrão, Esc nada faz")
        << int(rConfirmarPadraoNao) << "Confirmação" << MessageKind::Question << simNao << MessageButton::Close
        << MessageButton::None << QString() << "SYSTEMQUESTION";
    // No button is the default, yet Enter still answers Confirm because the focus starts on that
    // button. The last row of realDialogKeys_data checks the same thing with a real key press.
    QTest::addRow("ConfirmDialogOption: sem padrão, foco no Sim, caixa de opção")
        << int(rConfirmDialogOption) << "Confirmação" << MessageKind::Question << simNao << MessageButton::Confirm
        << MessageButton::Close << "Aplicar a todos" << "SYSTEMQUESTION";
    // With a single button there is no confirm side: the OK button is the Close button, so Enter
    // maps to Close.
    QTest::addRow("ErrorDialog: só fechar, Enter fecha, Esc nada faz")
        << int(rErrorDialog) << "Erro" << MessageKind::Error << QStringList{"OK"} << MessageButton::Close
        << MessageButton::None << "Não mostrar novamente" << "SYSTEMHAND";
    QTest::addRow("InformationDialog")
        << int(rInformationDialog) << "Informação" << MessageKind::Information << QStringList{"OK"}
        << MessageButton::Close << MessageButton::None << "Não mostrar novamente" << "SYSTEMEXCLAMATION";
    QTest::addRow("WarningDialog")
        << int(rWarningDialog) << "Aviso" << MessageKind::Warning << QStringList{"OK"} << MessageButton::Close
        << MessageButton::None << "Não mostrar novamente" << "SYSTEMEXCLAMATION";
    QTest::addRow("MostrarErro: sem caixa de opção")
        << int(rMostrarErro) << "Erro" << MessageKind::Error << QStringList{"OK"} << MessageButton::Close
        << MessageButton::None << QString() << "SYSTEMHAND";
    QTest::addRow("MostrarInformacao")
        << int(rMostrarInformacao) << "Informação" << MessageKind::Information << QStringList{"OK"}
        << MessageButton::Close << MessageButton::None << QString() << "SYSTEMEXCLAMATION";
    // QStringList() sends this row into the branch that counts buttons. Cancel appears as the
    // escape button in this row alone, since the other boxes have no third button.
    QTest::addRow("ConfirmYesNoCancel: caixa da plataforma, sem som próprio")
        << int(rConfirmYesNoCancel) << "Confirmação" << MessageKind::PlatformQuestion << QStringList()
        << MessageButton::Confirm << MessageButton::Cancel << QString() << QString();
}

// Compares the request a routine makes with its row, field by field. The answer itself does not
// matter here; resultMapping covers the numbers that come back.
void tst_TznDialog::routineRequest()
{
    QFETCH(int, routine);
    QFETCH(QString, title);
    QFETCH(MessageKind, kind);
    QFETCH(QStringList, captions);
    QFETCH(MessageButton, enter);
    QFETCH(MessageButton, escape);
    QFETCH(QString, option);
    QFETCH(QString, sound);

    KitTestResponder user;
    KitFakeShell shell;
    // Queued before the call, because the routine waits for an answer. Close suits all the rows:
    // the question boxes, the one-button boxes and the three-button box accept it.
    user.Queue(MessageAction::Close);
    call(routine);

    // A second request would mean that the queued Close had not ended the dialog, and Last() would
    // then describe the repeat instead of the first question.
    QCOMPARE(user.Requests().size(), 1);
    const kit::MessageRequest r = user.Last();
    QCOMPARE(r.title, title);
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.enterButton, enter);
    QCOMPARE(r.escapeButton, escape);
    QCOMPARE(r.optionText, option);
    // None of the routines is given a second message by call(), so this holds for all rows and
    // needs no column.
    QVERIFY(r.secondText.isEmpty());
    if (!captions.isEmpty()) {
        QStringList shown;
        for (const kit::MessageButtonInfo &b : r.buttons)
            shown << b.caption;
        // Confirm comes before close in tab order.
        QCOMPARE(shown, captions);
    } else {
        // The platform box is checked by its number of buttons, Sim, Não and Cancelar, and not by
        // their captions.
        QCOMPARE(r.buttons.size(), 3);
    }
    // Comparing the whole list also catches a sound played twice. For the platform box the list
    // must be empty, not hold one empty name.
    QCOMPARE(shell.Beeps, sound.isEmpty() ? QStringList() : QStringList{sound});
}

// Maps answers to return codes. Sim gives 6 and Não gives 7; with the option box checked they
// become 4 and 10, so one number carries both the button and the box. Cancelar gives 2, and the
// one-button boxes return just the state of the box, 1 or 0.
void tst_TznDialog::resultMapping_data()
{
    QTest::addColumn<int>("routine");
    QTest::addColumn<QList<int>>("actions"); // MessageAction values, answered in turn
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("expected");

    // Stores the actions as ints so the column needs no metatype for MessageAction; resultMapping
    // casts them back when it queues them.
    auto A = [](std::initializer_list<MessageAction> list) {
        QList<int> out;
        for (MessageAction a : list)
            out << int(a);
        return out;
    };
    using MA = MessageAction;
    QTest::addRow("ConfirmDialog: Sim")              << int(rConfirmDialog) << A({MA::Confirm}) << false << 6;
    QTest::addRow("ConfirmDialog: Não")              << int(rConfirmDialog) << A({MA::Close}) << false << 7;
    // A two-button box has no cancel result, so Escape is reported as Não. Callers that test for 7
    // thus also catch a dismissed dialog.
    QTest::addRow("ConfirmDialog: Esc dá 7, nunca 2") << int(rConfirmDialog) << A({MA::Escape}) << false << 7;
    QTest::addRow("ConfirmDialog: Enter dá Sim")     << int(rConfirmDialog) << A({MA::Enter}) << false << 6;
    QTest::addRow("Confirmar: Enter dá Sim")         << int(rConfirmar) << A({MA::Enter}) << false << 6;
    QTest::addRow("PadraoNao: Enter dá Não")         << int(rConfirmarPadraoNao) << A({MA::Enter}) << false << 7;
    QTest::addRow("PadraoNao: Sim")                  << int(rConfirmarPadraoNao) << A({MA::Confirm}) << false << 6;
    // The first action is ignored and the second ends the dialog, so this row must yield two
    // requests and the result 6.
    QTest::addRow("PadraoNao: Esc nada faz, depois Sim")
        << int(rConfirmDialogDefaultClose) << A({MA::Escape, MA::Confirm}) << false << 6;
    QTest::addRow("Option: Sim")                     << int(rConfirmDialogOption) << A({MA::Confirm}) << false << 6;
    QTest::addRow("Option: Sim com a caixa marcada") << int(rConfirmDialogOption) << A({MA::Confirm}) << true << 4;
    QTest::addRow("Option: Não")                     << int(rConfirmDialogOption) << A({MA::Close}) << false << 7;
    QTest::addRow("Option: Não com a caixa marcada") << int(rConfirmDialogOption) << A({MA::Close}) << true << 10;
    // Escape counts as the Close button and the box is still read: 7 for Não turns into 10, as in
    // the row above.
    QTest::addRow("Option: Esc com a caixa marcada") << int(rConfirmDialogOption) << A({MA::Escape}) << true << 10;
    QTest::addRow("Erro: a caixa marcada")           << int(rErrorDialog) << A({MA::Close}) << true << 1;
    QTest::addRow("Erro: Esc nada faz, Enter fecha") << int(rErrorDialog) << A({MA::Escape, MA::Enter}) << false << 0;
    QTest::addRow("Informação: caixa desmarcada")    << int(rInformationDialog) << A({MA::Enter}) << false << 0;
    QTest::addRow("Aviso: a caixa marcada")          << int(rWarningDialog) << A({MA::Close}) << true << 1;
    QTest::addRow("SimNãoCancelar: Sim")             << int(rConfirmYesNoCancel) << A({MA::Confirm}) << false << 6;
    QTest::addRow("SimNãoCancelar: Não")             << int(rConfirmYesNoCancel) << A({MA::Close}) << false << 7;
    QTest::addRow("SimNãoCancelar: Cancelar")        << int(rConfirmYesNoCancel) << A({MA::Cancel}) << false << 2;
    // Unlike the two-button boxes, where Escape gives 7, the three-button box has a real cancel
    // answer, so Escape gives 2 here.
    QTest::addRow("SimNãoCancelar: Esc")             << int(rConfirmYesNoCancel) << A({MA::Escape}) << false << 2;
}

// Queues the row's actions in order, calls the routine once and checks both the code and how many
// answers it used up.
void tst_TznDialog::resultMapping()
{
    QFETCH(int, routine);
    QFETCH(QList<int>, actions);
    QFETCH(bool, checked);
    QFETCH(int, expected);

    KitTestResponder user;
    KitFakeShell shell;
    // The same checked value goes with each action of a row, so an ignored key does not change the
    // state of the box between requests.
    for (int a : actions)
        user.Queue(MessageAction(a), checked);
    QCOMPARE(call(routine), expected);
    // A key the dialog ignores leaves it open and the question is asked again.
    QCOMPARE(user.Requests().size(), actions.size());
}

// The real dialog, driven by keys and clicks.
void tst_TznDialog::realDialogKeys_data()
{
    // The rows use real Qt key codes where resultMapping_data uses actions, so they test the path
    // from key event to button that the responder skips.
    QTest::addColumn<int>("routine");
    QTest::addColumn<QList<int>>("keys");   // pressed in turn on the dialog
    QTest::addColumn<int>("expected");

    QTest::addRow("Confirmar: Enter") << int(rConfirmar) << QList<int>{Qt::Key_Return} << 6;
    QTest::addRow("Confirmar: Esc dá 7") << int(rConfirmar) << QList<int>{Qt::Key_Escape} << 7;
    QTest::addRow("PadraoNao: Esc nada faz, Enter dá 7")
        << int(rConfirmarPadraoNao) << QList<int>{Qt::Key_Escape, Qt::Key_Return} << 7;
    // Key_Enter is the key on the numeric pad and Key_Return the main one. Both must close a
    // dialog, so the rows use one or the other.
    QTest::addRow("Erro: Esc nada faz, Enter fecha") << int(rMostrarErro) << QList<int>{Qt::Key_Escape, Qt::Key_Enter} << 0;
    QTest::addRow("Option: Enter no Sim focado") << int(rConfirmDialogOption) << QList<int>{Qt::Key_Return} << 6;
}

// Opens the dialog through the routine and types the row's keys into it. QCOMPARE and QVERIFY
// inside the callback leave only the callback when they fail, not the test function, but the
// failure is still recorded.
void tst_TznDialog::realDialogKeys()
{
    QFETCH(int, routine);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);

    KitFakeShell shell;
    // Starts at a value no row expects, so a call that never returned cannot pass as a result of
    // 0.
    int result = -1;
    bool stillOpenAfterFirstKey = false;
    QVERIFY(kittest::DriveModal([&] { result = call(routine); },
                                [&](QWidget *dialog) {
                                    QCOMPARE(dialog->objectName(), QStringLiteral("TznDialogForm"));
                                    // Keys sent before the window is up could miss the button that
                                    // is to receive the focus, and the Option row relies on that
                                    // focus.
                                    QVERIFY(QTest::qWaitForWindowExposed(dialog));
                                    for (int i = 0; i < keys.size(); ++i) {
                                        // Sends the key where a user's keyboard would, to the
                                        // focused widget, and falls back to the dialog when
                                        // nothing has the focus. It is looked up again for each
                                        // key because the focus may have moved.
                                        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                                                        Qt::Key(keys[i]));
                                        // Read straight after the first key. Later it would say
                                        // nothing, since the last key is expected to close the
                                        // dialog.
                                        if (i == 0)
                                            stillOpenAfterFirstKey = dialog->isVisible();
                                        // Lets the dialog finish what the key set off before the
                                        // next one arrives.
                                        QCoreApplication::processEvents();
                                    }
                                }));
    QCOMPARE(result, expected);
    // In a two-key row the first key is the Escape that must be ignored. In a one-key row the
    // first key is meant to close the dialog, so there is nothing to check.
    if (keys.size() > 1)
        QVERIFY2(stillOpenAfterFirstKey, "the first key must not close the dialog");
}

// Checks with real clicks what the checked rows of resultMapping_data claim: box ticked, then Não,
// gives 10 and not 7.
void tst_TznDialog::realDialogOptionBox()
{
    KitFakeShell shell;
    int result = -1;
    QVERIFY(kittest::DriveModal([&] { result = call(rConfirmDialogOption); },
                                [](QWidget *dialog) {
                                    auto *box = kittest::Find<QCheckBox>(dialog, "chkOption");
                                    QVERIFY(box && box->isVisible());
                                    QCOMPARE(box->text(), QStringLiteral("Aplicar a todos"));
                                    // Aims at the tick mark near the left edge. A check box reacts
                                    // to clicks on its indicator and label only, and the default
                                    // target, the centre of the widget, may be blank space when
                                    // the box is wider than its text.
                                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                                    QTest::mouseClick(kittest::Find<TznButton>(dialog, "btClose"), Qt::LeftButton);
                                }));
    QCOMPARE(result, 10);
}

// Runs the platform box for real. No fake shell is set up, as routineRequest expects this routine
// to make no sound of its own.
void tst_TznDialog::realYesNoCancel()
{
    int result = -1;
    QVERIFY(kittest::DriveModal([&] { result = ConfirmYesNoCancel(QStringLiteral("Salvar?")); },
                                [](QWidget *dialog) {
                                    QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirmação"));
                                    // Looked up as QAbstractButton, so the test depends on the
                                    // name of the button and not on its exact class.
                                    QTest::mouseClick(kittest::Find<QAbstractButton>(dialog, "btNo"), Qt::LeftButton);
                                }));
    QCOMPARE(result, 7);
}

// Lays out one dialog with the least content and one with a lot. The form is not shown, since
// LayOut alone must settle its size.
void tst_TznDialog::heightFollowsContent()
{
    // Empty second message and option text leave those controls hidden: no taller than 140.
    auto shortOne = NewDialog("Informação", "Curta.", QString(), "OK", QString());
    shortOne->LayOut();
    // isVisible() would be false for each control of a form that is not shown. isVisibleTo() tells
    // whether the label would appear if the form were, which is what LayOut decides.
    QVERIFY(!shortOne->Form()->findChild<QLabel *>("lblSecondMessage")->isVisibleTo(shortOne->Form()));
    QVERIFY(!shortOne->Form()->findChild<QCheckBox *>("chkOption")->isVisibleTo(shortOne->Form()));
    QCOMPARE(shortOne->Form()->height(), 140);
    QCOMPARE(shortOne->Form()->width(), 440);

    QString longText;
    // Twelve copies of 52 characters make 624, far more than one line of the window can hold, so
    // the message has to wrap and push the height past 140.
    for (int i = 0; i < 12; ++i)
        longText += QStringLiteral("Uma linha comprida de mensagem que precisa quebrar. ");
    auto tall = NewDialog("Informação", longText, "Segunda mensagem.", "OK", "Não mostrar novamente");
    tall->LayOut();
    QVERIFY(tall->Form()->findChild<QLabel *>("lblSecondMessage")->isVisibleTo(tall->Form()));
    QVERIFY(tall->Form()->height() > 140);
}

// A button grows with its caption to the measured text plus 22 pixels, and the window grows to
// hold two wide buttons. Short captions leave the button at 100 and the window at 440.
void tst_TznDialog::longCaptionsWidenWindow()
{
    auto dialog = NewDialog("Confirmação", "Pergunta?", QString(), "Não salvar as alterações", QString());
    dialog->SetConfirmBtText("Salvar todas as alterações");
    dialog->LayOut();
    const int confirmWidth = dialog->ConfirmButton()->width();
    const int closeWidth = dialog->CloseButton()->width();
    // Guards the checks below against the installed font. Outside this range the width follows
    // another rule, as overlongCaptionGets100 shows, and a failure here points to the font and not
    // to the layout.
    QVERIFY2(confirmWidth > 110 && closeWidth > 110 && confirmWidth < 340, "captions must measure in the middle range");
    // Measured with the button's own font, so the expected width moves with it: a caption 150
    // pixels wide must give a button of 172.
    QCOMPARE(confirmWidth, MedirLarguraTexto("Salvar todas as alterações", dialog->ConfirmButton()->Style()->Font()) + 22);
    QCOMPARE(dialog->Form()->width(), 586);

    auto narrow = NewDialog("Confirmação", "Pergunta?", QString(), "&Não", QString());
    narrow->SetConfirmBtText("&Sim");
    narrow->LayOut();
    QCOMPARE(narrow->ConfirmButton()->width(), 100);
    QCOMPARE(narrow->Form()->width(), 440);
}

// From 340 pixels on, a caption no longer widens its button, which goes back to 100 instead of
// stopping at the limit. A text of 318 pixels is the first to reach it, as 318 + 22 = 340.
void tst_TznDialog::overlongCaptionGets100()
{
    const QString caption = QString(80, QLatin1Char('W'));
    auto dialog = NewDialog("Aviso", "Texto.", QString(), caption, QString());
    // Makes sure that 80 letters really are too wide in the font in use; otherwise the 100 below
    // would prove nothing.
    QVERIFY(MedirLarguraTexto(caption, dialog->CloseButton()->Style()->Font()) + 22 >= 340);
    dialog->LayOut();
    QCOMPARE(dialog->CloseButton()->width(), 100);
}

// Without the icon the window gives up 40 pixels, 400 instead of 440, and the icon panel is hidden
// rather than left blank.
void tst_TznDialog::hiddenIconNarrowsWindow()
{
    auto dialog = NewDialog("Aviso", "Texto.", QString(), "OK", QString());
    dialog->SetHideIcon(true);
    dialog->LayOut();
    QCOMPARE(dialog->Form()->width(), 400);
    QVERIFY(!dialog->Form()->findChild<QWidget *>("pnlIcon")->isVisibleTo(dialog->Form()));
}

// The properties are set first and LayOut called after them, then the button roles and colours are
// read. The confirm button takes the default role and the highlight colour, while the red close
// button keeps the cancel role.
void tst_TznDialog::defaultHotAndRedClose()
{
    auto dialog = NewDialog("Confirmação", "Pergunta?", QString(), "&Não", QString());
    dialog->SetConfirmBtText("&Sim");
    dialog->SetDefaultButton(dbConfirmBt);
    dialog->SetDefaultHot(true);
    dialog->SetCloseBtRed(true);
    dialog->LayOut();
    QCOMPARE(dialog->ConfirmButton()->DefaultAction(), daDefault);
    QCOMPARE(dialog->CloseButton()->DefaultAction(), daCancel);
    // Derived from the current highlight colour and not written as a fixed value, so the check
    // holds under any colour scheme.
    QCOMPARE(dialog->ConfirmButton()->Style()->ResultColor(), LightenColor(kit::clHighlight(), 70));
    QCOMPARE(dialog->CloseButton()->Style()->ResultColor(), LightenColor(QColor(255, 0, 0), 60));
    // The normal, hot and pressed looks share one red and differ only in the amount passed to
    // LightenColor: 60, 50 and 40.
    QCOMPARE(dialog->CloseButton()->HotStyle()->ResultColor(), LightenColor(QColor(255, 0, 0), 50));
    QCOMPARE(dialog->CloseButton()->PressedStyle()->ResultColor(), LightenColor(QColor(255, 0, 0), 40));
    QCOMPARE(dialog->CloseButton()->Style()->FontColor(), QColor(Qt::white));
}

namespace {

// The height a text needs at a width when lines break between words and, for a word
// longer than the width, inside it; false when a line would still be wider.
bool textHeight(const QString &text, const QFont &font, int width, int *height)
{
    QString lines = text;
    // QTextLayout does not break at a newline character, only at a line separator. The pair is
    // reduced first, or a stray carriage return would stay in front of each separator.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font);
    QTextOption option;
    // Breaks between words where it can and inside a word where it must, so a 150-letter word
    // still gets a finite height at a narrow width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    bool fits = true;
    // createLine() returns an invalid line once the text is used up. The width has to be set
    // before the height is read, because it decides how much text the line takes.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        // Once a line is too wide the result stays false, though the loop goes on so that the
        // height is still complete.
        fits = fits && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    *height = qCeil(y);
    return fits;
}

} // namespace

// Every line of both messages shows inside the window, above the button strip, however
// many lines the text has and however long its words are.
void tst_TznDialog::textFitsItsBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("hideIcon");

    // Mixes both kinds of line break, a blank line and a long path without spaces, so one text
    // tries forced breaks and wrapping together.
    const QString engine = QStringLiteral(
        "Não foi possível iniciar o Talvoro\r\n\r\nMotivo: I/O error during \"open\" operation for file "
        "\"/home/usuario/Documentos/Talvoro Quarelo Plus 5.0/db/talvoro-fin.zndb\"\n"
        "-Error while trying to open file\n-Permission denied");
    QTest::addRow("engine error, several lines") << engine << QString() << false;
    QTest::addRow("engine error as second message") << QStringLiteral("O arquivo de dados está danificado.") << engine
                                                   << false;
    // 42 letters plus 58 times X make one word of 100 characters with no place to break; the check
    // below keeps that length true if the text is edited.
    const QString name = QStringLiteral("ContaCorrenteDoBancoComUmNomeMuitoComprido") + QString(58, QLatin1Char('X'));
    QCOMPARE(name.size(), 100);
    QTest::addRow("100-character name in a question")
        << QStringLiteral("Deseja realmente excluir a conta \"%1\"?").arg(name) << QString() << false;
    // Two unbroken words in the narrower window without an icon, where the least width is left for
    // the text.
    QTest::addRow("long word, no icon") << QString(150, QLatin1Char('W')) << name << true;
}

// Compares the room each visible label got with the height textHeight() works out independently
// for the same text, font and width.
void tst_TznDialog::textFitsItsBox()
{
    QFETCH(QString, message);
    QFETCH(QString, second);
    QFETCH(bool, hideIcon);

    auto dialog = NewDialog("Erro", message, second, "OK", QString());
    dialog->SetHideIcon(hideIcon);
    dialog->LayOut();
    QDialog *form = dialog->Form();
    // Shown for real, unlike in the other layout tests, so that isVisible() and the label
    // positions below are those a user would get.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QWidget *bottom = form->findChild<QWidget *>("pnlBottom");
    for (const char *name : {"lblMessage", "lblSecondMessage"}) {
        const auto *label = form->findChild<QLabel *>(name);
        // The second label is hidden when the row has no second message; its box would then say
        // nothing about the layout.
        if (!label->isVisible())
            continue;
        // The label's position is relative to its parent, so it is mapped to the form before the
        // two are compared.
        const QRect box(label->mapTo(form, label->contentsRect().topLeft()), label->contentsRect().size());
        QVERIFY2(form->rect().contains(box), name);
        // bottom() is the last row inside the box, hence the strict comparison: a box at 20 with
        // height 80 ends at 99, and the strip may begin at 100.
        QVERIFY2(box.bottom() < bottom->y(), name);
        int needed = 0;
        // Fails when a line is wider than the label even after breaking inside words, which a
        // check of the height alone would miss.
        QVERIFY2(textHeight(label->text(), label->font(), box.width(), &needed), name);
        QVERIFY2(needed <= box.height(), qPrintable(QStringLiteral("%1 needs %2, has %3").arg(name).arg(needed).arg(box.height())));
    }
    form->hide();
}

// Creates the QApplication the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_TznDialog)
#include "tst_TznDialog.moc"
