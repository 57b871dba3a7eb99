// The planning module (module 16) through the real main window on a fresh copy of the
// template data file: it opens on "Orçamentos", the real budget dialog makes the first
// budget, which becomes the current one, and the module opens on "Resumo Atual" after.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/TConfigData.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TznButton.h"
#include "kit/kxTreeList.h"
#include "accounts/ui/TSelMultiArvoreForm.h"
#include "reports/ui/TOrcamentoFrm.h"
#include "reports/ui/TPlanOrcForm.h"
#include "reports/ui/TPlanejamentoFrm.h"
#include "reports/ui/TResOrcamentoFrm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the first column of the first row through the program's global Connection, so the program
// must be running. No row gives an invalid QVariant, whose toInt() is 0, which is why the test
// checks that the id is above 0 before relying on it.
QVariant valor(const QString &sql)
{
    const auto linhas = fb::queryRows(Connection->Database(), Connection->Transaction(), sql);
    return linhas.isEmpty() ? QVariant() : linhas.first().value(0);
}

} // namespace

class tst_PlanejamentoTela : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
    }
    // Qt Test calls this after a failed or skipped test too, so the members may still be null
    // here.
    void cleanup()
    {
        // The count is taken while the responder exists but compared last: a failing QCOMPARE
        // returns at once and would otherwise leave the program running and the clock fixed for
        // later tests.
        const int pendentes = m_user ? m_user->Pending() : 0;
        programa::Encerrar();
        m_janela = nullptr;
        m_user.reset();
        // Destroying the QTemporaryDir deletes the program's folders, so it comes after Encerrar.
        m_root.reset();
        Relogio::Soltar();
        QCOMPARE(pendentes, 0);
    }

    void primeiroOrcamentoPeloDialogoReal()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(programa::PrepararPastas(*m_root));
        // The clock is fixed before the program starts, so the dialog's proposal is predictable:
        // 15 May 2024 gives the following month, "Junho", and the year "2024".
        Relogio::Fixar(QDate(2024, 5, 15));
        m_user = std::make_unique<KitTestResponder>();
        QVERIFY(programa::Iniciar());
        m_janela = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(m_janela);
        m_janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_janela));

        TznButton *bt = m_janela->BotaoModulo(16);
        QVERIFY(bt && bt->isEnabled());
        QTest::mouseClick(bt, Qt::LeftButton);
        auto *plan = qobject_cast<TPlanejamentoFrm *>(m_janela->Frame());
        QVERIFY(plan && plan->isVisible());
        // With no budget the module opens on item 2, whose frame is the budget editor. Once a
        // budget exists the same button leads to item 1, checked further down.
        QCOMPARE(plan->ItemAtual(), 2);
        auto *editor = qobject_cast<TOrcamentoFrm *>(plan->FrameAtual());
        QVERIFY(editor);
        QVERIFY(editor->pnSemOrcamento->isVisible());

        // The click does not return while the dialog is open, so the dialog is checked and
        // operated from the second function. A failed QVERIFY in there leaves just that function.
        QVERIFY(kittest::DriveModal([&] { QTest::mouseClick(editor->btNovo, Qt::LeftButton); },
                                    [](QWidget *d) {
                                        auto *f = qobject_cast<TPlanOrcForm *>(d);
                                        QVERIFY(f);
                                        QCOMPARE(f->edtNome->text(), QStringLiteral("Novo Orçamento"));
                                        QCOMPARE(f->cbMes->currentText(), QStringLiteral("Junho"));
                                        QCOMPARE(f->cbAno->currentText(), QStringLiteral("2024"));
                                        // The accounts form a tree, so the search has to be
                                        // recursive to reach names below the top level.
                                        const auto achados = f->tvPlanConta->findItems(
                                            QStringLiteral("Salário"), Qt::MatchExactly | Qt::MatchRecursive);
                                        QVERIFY(!achados.isEmpty());
                                        ToggleCheckState(achados.first());
                                        QTest::mouseClick(f->btSalvar, Qt::LeftButton);
                                    }));
        const int id = valor(QStringLiteral("select ID from PLAN_ORCAMENTO")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(valor(QStringLiteral("select PLAN_ORC_PADRAO_ID from CONFIG")).toInt(), id);
        // One item is toggled, yet two rows are expected: the rows saved do not match the toggles
        // one to one.
        QCOMPARE(valor(QStringLiteral("select count(*) from PLAN_ORC_PCONTA where PLAN_ORC_ID = %1").arg(id)).toInt(), 2);
        QCOMPARE(editor->CurrPlanOrcId(), id);

        // Away and back: the module opens on "Resumo Atual".
        QTest::mouseClick(m_janela->BotaoModulo(11), Qt::LeftButton);
        QTest::mouseClick(bt, Qt::LeftButton);
        // The same pointer is expected back, so the main window kept the frame while another
        // module was shown.
        QCOMPARE(m_janela->Frame(), plan);
        QCOMPARE(plan->ItemAtual(), 1);
        auto *resumo = qobject_cast<TResOrcamentoFrm *>(plan->FrameAtual());
        QVERIFY(resumo);
        QCOMPARE(resumo->CurrPlanOrcId(), id);
        QVERIFY(!resumo->pnSemOrcamento->isVisible());
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<KitTestResponder> m_user;
    // Not owned: it is valid from programa::Iniciar until programa::Encerrar.
    TTalvoroMainForm *m_janela = nullptr;
};

QTEST_MAIN(tst_PlanejamentoTela)
#include "tst_PlanejamentoTela.moc"
