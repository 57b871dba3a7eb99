// The schedule list window offscreen, opened by the schedules controller: the given schedules
// in the list's order with their formats, and a row's button opening the schedule editor.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "kit/TznButton.h"
#include "schedules/ui/TConsAgendamentosForm.h"
#include "schedules/ui/TProgramacaoForm.h"

#include <QTableWidget>
#include <algorithm>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

class tst_TConsAgendamentosForm : public QObject
{
    Q_OBJECT

private slots:
    void init() { d = std::make_unique<ProgramacaoFixture>(); }
    void cleanup() { d.reset(); }
    void listaNaOrdemDada();

private:
    std::unique_ptr<ProgramacaoFixture> d;
};

void tst_TConsAgendamentosForm::listaNaOrdemDada()
{
    KitTestResponder user;
    const int conta = d->conta(QStringLiteral("Banco"));
    // The two numbers exercise the padding: 7 is shown as 0007, while 12345 is longer than four
    // digits and stays whole.
    const int a = d->programacao({.conta = conta, .vencimento = QDate(2024, 7, 1), .valor = 1234.5, .numero = 7});
    const int b = d->programacao({.conta = conta, .vencimento = QDate(2024, 6, 1), .valor = 10, .numero = 12345});
    d->exec(QStringLiteral("update PROGRAMACAO set NUMERODOC = 'NF-9' where ID = :id"), {{QStringLiteral("id"), b}});
    // The loader gives them by due date; the window keeps the order it is given.
    TListaAgendamentos lista = d->controller->AgendamentosList({a, b});
    // Schedule b is due in June and a in July, so the loader gives b first. Reversing puts a in
    // front, an order that a window sorting by due date would not show.
    std::reverse(lista.begin(), lista.end());
    QCOMPARE(lista.front()->ID(), a);

    // Starts at a value that matches neither schedule, so the final comparison fails if the editor
    // never opens.
    int editado = -1;
    QVERIFY(DriveModal([&] { d->controller->VerAgendamentos(lista); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Agendamentos"));
        auto *grade = Find<QTableWidget>(dlg, QStringLiteral("grdAgendamentos"));
        QCOMPARE(grade->rowCount(), 2);
        // Gathers the five text columns of a row, so that one comparison covers the ID, number,
        // document, due date and value.
        auto linha = [grade](int r) {
            QStringList t;
            for (int c = 0; c < 5; ++c)
                t << grade->item(r, c)->text();
            return t;
        };
        QCOMPARE(linha(0), (QStringList{QString::number(a), "0007", "", "01/07/2024", "1.234,50"}));
        QCOMPARE(linha(1), (QStringList{QString::number(b), "12345", "NF-9", "01/06/2024", "10,00"}));
        QCOMPARE(grade->currentRow(), 0);
        // The number in the button's name is the zero-based row, so btEditar1 belongs to b. The
        // editor is a second modal window inside the first and must close before the list can.
        QVERIFY(DriveModal([&] { QTest::mouseClick(Find<TznButton>(dlg, QStringLiteral("btEditar1")), Qt::LeftButton); },
                           [&](QWidget *ed) {
                               QVERIFY(qobject_cast<TProgramacaoForm *>(ed));
                               // Read while the editor is open, to learn which schedule it was
                               // opened on.
                               editado = d->prog->qrProgramacao.fieldByName(QStringLiteral("ID")).asInteger();
                               QTest::mouseClick(Find<TznButton>(ed, QStringLiteral("btnCancelar")), Qt::LeftButton);
                           }));
        QTest::mouseClick(Find<TznButton>(dlg, QStringLiteral("btFechar")), Qt::LeftButton);
    }));
    QCOMPARE(editado, b);
}

QTEST_MAIN(tst_TConsAgendamentosForm)
#include "tst_TConsAgendamentosForm.moc"
