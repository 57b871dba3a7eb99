// The program body with its main window: the window the start-up makes reads the company's
// name and the open tasks through the program's connections, and opens the tasks panel; its
// entries are enabled by what the program has built.

#include "kit/DesktopGateway.h"
#include "ModalDriver.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TContasFrame.h"
#include "KitTestResponder.h"
#include "app/ui/ModulosDoPrograma.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "app/TSettings.h"
#include "app/ui/TSplashForm.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "base/Gateway.h"
#include "contacts/ui/TTarefasFrame.h"
#include "reports/ui/TRelatorioFrame.h"
#include "reports/ui/TSaldoContasRelFrm.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "reports/ui/TResFinanceiroFrame.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class tst_JanelaPrincipal : public QObject
{
    Q_OBJECT

private slots:
    void windowOfTheProgram()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QTemporaryDir root;
        QVERIFY(programa::PrepararPastas(root));
        KitTestResponder user;

        QVERIFY(programa::Iniciar());
        auto *form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(form);
        QCOMPARE(kit::DesktopGateway::MainForm(), form);
        // Made, not shown: the splash stays until the window shows.
        QVERIFY(!form->isVisible());
        QVERIFY(TSplashForm::Instance());

        auto exec = [](const QString &sql) {
            fb::execSql(Connection->Database(), Connection->Transaction(), sql);
            Connection->Transaction().commitRetaining();
        };
        exec("update EMPRESA set NOME = 'Oficina do Zé'");
        EmpresaData->UpdateQRView();
        exec("insert into TAREFAS (ID, USUARIO_ID, DESCRICAO, STATUS) values (9001, 2, 'Pagar o aluguel', 0)");
        form->show();
        QVERIFY(!TSplashForm::Instance());
        QCOMPARE(form->windowTitle(), QStringLiteral("Talvoro Quarelo Plus 5.0 | Oficina do Zé"));
        // "Meus dados..." edits the company record; the caption follows the new name.
        QAction *meusDados = form->pmnConfig->findChild<QAction *>(QStringLiteral("mnMeusDados"));
        QVERIFY(meusDados->isEnabled());
        QVERIFY(kittest::DriveModal([&] { meusDados->trigger(); }, [](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Meus Dados"));
            auto *nome = kittest::Find<QLineEdit>(d, "edtNome");
            nome->selectAll();
            QTest::keyClicks(nome, QStringLiteral("Oficina da Ana"));
            QTest::mouseClick(kittest::Find<TznButton>(d, "btSalvar"), Qt::LeftButton);
        }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Talvoro Quarelo Plus 5.0 | Oficina da Ana"));
        form->VerNovasTarefas();
        QCOMPARE(form->btTarefas->toolTip(), QStringLiteral("Você tem novas tarefas"));
        QVERIFY(form->btTarefas->isEnabled());
        QTest::mouseClick(form->btTarefas, Qt::LeftButton);
        auto *tarefas = qobject_cast<TTarefasFrame *>(form->TarefasFrm());
        QVERIFY(tarefas);
        QVERIFY(tarefas->pnAviso->isVisible());
        QCOMPARE(tarefas->tbvTarefas->RecordCount(), 1);
        QCOMPARE(user.Requests().size(), 0);

        programa::Encerrar();
        QVERIFY(!MainForm());
        QVERIFY(!Connection);
    }

    // Every entry is enabled exactly when what it runs exists: in this program there is no
    // backup window; the data clearing and the accounts exist.
    void entriesFollowWhatIsBuilt()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QTemporaryDir root;
        QVERIFY(programa::PrepararPastas(root));
        KitTestResponder user;

        QVERIFY(programa::Iniciar());
        auto *form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        // Side bar: "Ferramentas" runs "Backup..." and "Limpar Dados..."; "Configurações..." too.
        QVERIFY(form->btFerramentas->isEnabled());
        QVERIFY(form->pmnFerramentas->findChild<QAction *>("mnLimparDados")->isEnabled());
        QVERIFY(form->pmnFerramentas->findChild<QAction *>("mnBackup")->isEnabled());
        QVERIFY(form->btConfiguracoes->isEnabled());
        QVERIFY(form->btCriar->isEnabled());

        // The accounts screen: an account chosen, incomes and expenses can be entered, a
        // transfer exactly when the screens installed the transfer editor.
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        auto *contas = qobject_cast<TContasFrame *>(form->Frame());
        QVERIFY(contas);
        QCOMPARE(contas->lbNomeConta->text(), QStringLiteral("Carteira"));
        QVERIFY(contas->actDespesa->isEnabled());
        QVERIFY(contas->actReceita->isEnabled());
        const bool editorTransferencia = bool(TLancamentoData::Dialogos().EditorTransferencia);
        QCOMPARE(contas->actTransferencia->isEnabled(), editorTransferencia);
        QCOMPARE(form->pmnCriar->findChild<QAction *>(QStringLiteral("mnTransferencia"))->isEnabled(),
                 editorTransferencia);
        if (!editorTransferencia) {
            contas->actTransferencia->trigger();
            QCOMPARE(user.Requests().size(), 0);
        }
        // The statement's "Exportar" (spreadsheet, CSV, custom layout) is built.
        QVERIFY(contas->actExportar->isEnabled());

        // "Novo item" > "Conta" adds an account through the account dialog, and the open
        // accounts screen lists it.
        QAction *conta = form->pmnCriar->findChild<QAction *>(QStringLiteral("mnConta"));
        QVERIFY(conta->isEnabled());
        const int tipoBanco = fb::queryValue(Connection->Database(), Connection->Transaction(),
                                             "select first 1 ID from TIPOCONTA where SUB_TIPO = 1 order by ID")
                                  .toInt();
        QVERIFY(kittest::DriveSequence([&] { conta->trigger(); },
                                       {[&](QWidget *d) {
                                            auto *tipo = kittest::Find<QComboBox>(d, "cbTipoConta");
                                            tipo->setCurrentIndex(tipo->findData(tipoBanco));
                                            QTest::keyClicks(kittest::Find<QLineEdit>(d, "edtNome"),
                                                             QStringLiteral("Reserva da casa"));
                                            QTest::mouseClick(kittest::Find<TznButton>(d, "btContinuar"),
                                                              Qt::LeftButton);
                                        },
                                        [&](QWidget *d) {
                                            QTest::mouseClick(kittest::Find<TznButton>(d, "btSalvar"),
                                                              Qt::LeftButton);
                                        }}));
        QCOMPARE(fb::queryValue(Connection->Database(), Connection->Transaction(),
                                "select count(*) from CONTA where NOME = 'Reserva da casa'")
                     .toInt(),
                 1);
        QStringList nomes;
        for (int r : contas->tbvListConta->RecordIndexes())
            nomes << contas->tbvListConta->Value(r, "NOME").toString();
        QVERIFY2(nomes.contains(QStringLiteral("Reserva da casa")), qPrintable(nomes.join(u',')));
        QCOMPARE(user.Requests().size(), 0);

        // "Novo item" > "Favorecido" saves a new payee through the editor the configuration
        // chooses; the simple editor with documents needs the CPF.
        QAction *favorecido = form->pmnCriar->findChild<QAction *>(QStringLiteral("mnFavorecido"));
        QVERIFY(favorecido->isEnabled());
        QVERIFY(kittest::DriveModal([&] { favorecido->trigger(); }, [&](QWidget *d) {
            QTest::keyClicks(kittest::Find<QLineEdit>(d, "edtNome"), QStringLiteral("Fulano de Tal"));
            if (auto *cpf = kittest::Find<QLineEdit>(d, "edtCPF"); cpf->isVisibleTo(d))
                QTest::keyClicks(cpf, QStringLiteral("529.982.247-25"));
            QTest::mouseClick(kittest::Find<TznButton>(d, "btnSalvar"), Qt::LeftButton);
        }));
        const QList<QVariantList> fulano = fb::queryRows(Connection->Database(), Connection->Transaction(),
                                                         "select TIPO_CLIENTE, TIPO1, TIPO2, INATIVO from CLIENTE"
                                                         " where NOME = 'Fulano de Tal'");
        QCOMPARE(fulano, (QList<QVariantList>{{0, 1, 0, 0}}));
        QCOMPARE(user.Requests().size(), 0);

        // "Novo item" > "Transferência Programada" saves a scheduled transfer through its editor.
        QAction *transfProg = form->pmnCriar->findChild<QAction *>(QStringLiteral("mnTransfProgramada"));
        QVERIFY(transfProg->isEnabled());
        QVERIFY(kittest::DriveModal([&] { transfProg->trigger(); }, [&](QWidget *d) {
            for (const auto &[nome, conta] :
                 {std::pair{"lkpContaDe", "Carteira"}, std::pair{"lkpContaPara", "Reserva da casa"}}) {
                auto *c = kittest::Find<QComboBox>(d, nome);
                c->setCurrentIndex(c->findText(QString::fromUtf8(conta)));
            }
            auto *valor = kittest::Find<QLineEdit>(d, "cedValor");
            valor->setFocus();
            valor->selectAll();
            QTest::keyClicks(valor, QStringLiteral("50"));
            QTest::mouseClick(kittest::Find<TznButton>(d, "btnSalvar"), Qt::LeftButton);
        }));
        QCOMPARE(fb::queryValue(Connection->Database(), Connection->Transaction(),
                                "select count(*) from TRANSFERENCIA t join CONTA c on c.ID = t.CONTA_PARA_ID"
                                " where c.NOME = 'Reserva da casa' and t.VALOR = 50")
                     .toInt(),
                 1);
        QCOMPARE(user.Requests().size(), 0);

        // "Relatórios" opens the report centre on "Resumo das Contas"; its grids read the data.
        QVERIFY(form->BotaoModulo(21)->isEnabled());
        QTest::mouseClick(form->BotaoModulo(21), Qt::LeftButton);
        auto *relatorios = qobject_cast<TRelatorioFrame *>(form->Frame());
        QVERIFY(relatorios);
        QVERIFY(qobject_cast<TSaldoContasRelFrm *>(relatorios->FrameAtual()));
        relatorios->SelecionarRelatorio(TRelatorioFrame::RelPorCategoria);
        QVERIFY(relatorios->tbvLancPorPlanConta->RecordCount() > 0);
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        QVERIFY(qobject_cast<TContasFrame *>(form->Frame()));
        QCOMPARE(user.Requests().size(), 0);

        programa::Encerrar();
        QVERIFY(!MainForm());
        QVERIFY(!Connection);
    }

    // A bill marked for automatic settlement and due: its window comes once, after the summary
    // the main window first shows has loaded both its bands, the summary reloads after it, and
    // it never comes again in the same run, neither on returning to the summary. The main
    // window has no settlement timer of its own.
    void automaticSettlementOncePerRun()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QTemporaryDir root;
        QVERIFY(programa::PrepararPastas(root));
        KitTestResponder user;

        QVERIFY(programa::Iniciar());
        auto *form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(form);
        QVERIFY(!form->findChild<QTimer *>(QStringLiteral("tmBaixaAutomatica")));
        fb::execSql(Connection->Database(), Connection->Transaction(),
                    "update CONTA set SHOW_RES_FIN = 1 where ID = (select min(ID) from CONTA)");
        fb::execSql(Connection->Database(), Connection->Transaction(),
                    "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, FREQUENCIA_ID, PARCELA,"
                    " TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO,"
                    " DESCRICAO) values (9101, 1, 0, (select min(ID) from CONTA), :v, 40, 1, 0, 0, 1, 1, 1, 0, 0,"
                    " 'Internet')",
                    {{QStringLiteral("v"), Relogio::Hoje().addDays(-1)}});
        Connection->Transaction().commitRetaining();

        int vezes = 0;
        TResFinanceiroFrame *resumo = nullptr;
        QVERIFY(kittest::DriveModal(
            [&] {
                form->show();
                QTRY_COMPARE(vezes, 1);
            },
            [&](QWidget *d) {
                ++vezes;
                QCOMPARE(d->windowTitle(), QStringLiteral("Baixa automática de programações"));
                // The summary under it has loaded both bands; the overdue bill is not listed
                // (overdue items are hidden until "Vencidos" is pressed).
                resumo = qobject_cast<TResFinanceiroFrame *>(form->Frame());
                QVERIFY(resumo);
                QVERIFY(resumo->AbriuResumo() && resumo->AbriuRecDesp());
                QCOMPARE(resumo->cxSaldoDisponivel.Valor->text(), QStringLiteral("0,00"));
                QTest::mouseClick(kittest::Find<TznButton>(d, "btConcluir"), Qt::LeftButton);
            }));
        const auto pagos = [] {
            return fb::queryValue(Connection->Database(), Connection->Transaction(),
                                  "select count(*) from HISTORICO_PROG where PROGRAMACAO_ID = 9101")
                .toInt();
        };
        QCOMPARE(pagos(), 1);
        // Settled on its due date into the account: the summary opened again shows it paid.
        QCOMPARE(resumo->cxSaldoDisponivel.Valor->text(), QStringLiteral("(40,00)"));
        QVERIFY(!resumo->tmBaixaAuto->isActive());

        // Leaving the summary and coming back (and showing the window again) never asks again,
        // even with the bill open and due once more.
        fb::execSql(Connection->Database(), Connection->Transaction(),
                    "update PROGRAMACAO set STATUS = 0 where ID = 9101");
        Connection->Transaction().commitRetaining();
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        QTest::mouseClick(form->BotaoModulo(1), Qt::LeftButton);
        QCOMPARE(form->Frame(), resumo);
        form->hide();
        form->show();
        QTest::qWait(400);
        QVERIFY(!resumo->tmBaixaAuto->isActive());
        QCOMPARE(pagos(), 1);
        QCOMPARE(user.Requests().size(), 0);

        programa::Encerrar();
    }
};

QTEST_MAIN(tst_JanelaPrincipal)
#include "tst_JanelaPrincipal.moc"
