// Tasks without widgets, on a real data file: a new task is always saved as new, the
// editor's answers on an existing task, deleting, the list with and without done tasks, and
// a failed save that is shown and keeps the row for another try.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "TarefasFixture.h"

#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"

#include <QtTest>
#include <functional>

using RespostaEditor = std::function<int(TDataSet &tarefa, bool Novo)>;
// Lets the function type be stored in a QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(RespostaEditor)

class tst_TTarefasData : public QObject
{
    Q_OBJECT

private:
    tarefas::Fixture d;
    std::unique_ptr<GuardaDialogos<TTarefasData>> m_guarda;
    std::unique_ptr<KitTestResponder> m_user;
    // The stand-in editor answers with the next function of the queue.
    QList<RespostaEditor> m_respostas;
    // Counts the editor's openings, so a case can show that it was not opened at all.
    int m_chamadas = 0;

    TIBQuery &q() { return *d.dados->qrTarefas; }
    static TField &f(TDataSet &ds, const char *nome) { return ds.fieldByName(QString::fromLatin1(nome)); }
    // Only a row at rest is switched to edit. A row being inserted or already edited keeps its
    // state, so several fields can be written in turn before one post.
    static void escrever(TDataSet &ds, const char *nome, const QVariant &v)
    {
        if (ds.state() == dsBrowse)
            ds.edit();
        f(ds, nome).setValue(v);
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
        m_guarda = std::make_unique<GuardaDialogos<TTarefasData>>();
        m_respostas.clear();
        m_chamadas = 0;
        // The module's editor dialog is replaced by a function that runs the next queued answer on
        // the task query. Each answer is used once, in order, so a case queues one per expected
        // opening.
        TrocarDialogo<TTarefasData>(&TDialogosTarefas::ShowTarefa, [this](bool Novo) {
            ++m_chamadas;
            if (m_respostas.isEmpty()) {
                // The QFAIL macro ends in a return without a value, which does not compile in a
                // lambda returning int, so qFail is called directly. The 2 that follows is the
                // cancel answer, which lets the module finish instead of asking again.
                QTest::qFail("the editor was not expected", __FILE__, __LINE__);
                return 2;
            }
            return m_respostas.takeFirst()(q(), Novo);
        });
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // Every message a case announced must have been shown by now. The pointer is null when
        // init stopped before creating the responder.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
        m_guarda.reset();
        d.fechar();
    }

    // The three editors leave the row in different states, posted or still inserting, and write
    // STATUS 0, 2 or 1, yet one set of checks holds for them all. Only the completion date
    // differs.
    void novaTarefaSempreGravadaComoNova_data()
    {
        QTest::addColumn<RespostaEditor>("editor");
        QTest::addColumn<QVariant>("conclusao");
        const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
        QTest::addRow("OK") << RespostaEditor([](TDataSet &t, bool Novo) {
            // QVERIFY returns without a value on failure, so the check sits in a small void lambda
            // that is called at once; the editor itself must return an int.
            [&] { QVERIFY(Novo); }();
            escrever(t, "DESCRICAO", QStringLiteral("Pagar IPTU"));
            t.post();
            return 1;
        }) << QVariant();
        // "Marcar como Concluído" does not post: the row is still being inserted.
        QTest::addRow("concluída ao criar") << RespostaEditor([hoje](TDataSet &t, bool) {
            escrever(t, "DESCRICAO", QStringLiteral("Pagar IPTU"));
            escrever(t, "STATUS", 2);
            escrever(t, "CONCLUSAO", hoje);
            return 1;
        }) << QVariant(hoje);
        // The 1 written here does not survive: the saved row is expected to have STATUS 0.
        QTest::addRow("em andamento, OK") << RespostaEditor([](TDataSet &t, bool) {
            escrever(t, "DESCRICAO", QStringLiteral("Pagar IPTU"));
            escrever(t, "STATUS", 1);
            t.post();
            return 1;
        }) << QVariant();
    }
    void novaTarefaSempreGravadaComoNova()
    {
        QFETCH(RespostaEditor, editor);
        QFETCH(QVariant, conclusao);
        // An older task gives the list another row to stand on, so the final position check means
        // something.
        d.tarefa(QStringLiteral("Antiga"), 1);
        d.dados->AbrirListaTarefas(false);
        int idDoEditor = 0;
        m_respostas << [&](TDataSet &t, bool Novo) {
            // The new row already carries its defaults when the editor opens: STATUS 0 and a
            // creation time.
            [&] {
                QCOMPARE(f(t, "STATUS").asInteger(), 0);
                QVERIFY(!f(t, "CRIADO").isNull());
            }();
            idDoEditor = f(t, "ID").asInteger();
            return editor(t, Novo);
        };
        // One second of slack allows for stored times that are coarser than the clock.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(d.dados->AdicionarTarefa(QString()), 1);
        const QList<QVariantList> rows = d.committed(
            QStringLiteral("select ID, DESCRICAO, STATUS, CONCLUSAO, CRIADO, ATUALIZADO, TIPO_REL, REL_ID from TAREFAS"
                           " where DESCRICAO = 'Pagar IPTU'"));
        QCOMPARE(rows.size(), 1);
        const QVariantList r = rows.first();
        // The id is replaced when the new row is posted.
        QVERIFY(r[0].toInt() > idDoEditor);
        // Whatever the editor chose, a new task is saved with 0. In the second data row 2 becomes
        // 0, while the completion date written with it is kept.
        QCOMPARE(r[2].toInt(), 0);
        // Without a completion date both sides convert to an invalid QDateTime, which compare as
        // equal.
        QCOMPARE(r[3].toDateTime(), conclusao.toDateTime());
        QVERIFY(r[4].toDateTime() >= antes);
        QVERIFY(r[5].toDateTime() >= antes);
        // A task added without an origin leaves both link fields null.
        QVERIFY(r[6].isNull() && r[7].isNull());
        QVERIFY(!q().active());
        // The list reopens on the task just saved.
        QCOMPARE(f(*d.dados->qrListTarefas, "ID").asInteger(), r[0].toInt());
    }

    // The description passed in is already in the row when the editor opens, so posting without
    // typing is enough. The 3 and 4711 end up in TIPO_REL and REL_ID.
    void tarefaDeOrigem()
    {
        m_respostas << [](TDataSet &t, bool) {
            [&] { QCOMPARE(f(t, "DESCRICAO").asString(), QStringLiteral("Ligar para o cliente")); }();
            t.post();
            return 1;
        };
        QCOMPARE(d.dados->AdicionarTarefaDeOrigem(3, 4711, QStringLiteral("Ligar para o cliente")), 1);
        QCOMPARE(d.committed(QStringLiteral("select DESCRICAO, STATUS, TIPO_REL, REL_ID from TAREFAS")),
                 (QList<QVariantList>{{QStringLiteral("Ligar para o cliente"), 0, 3, 4711}}));
    }

    void novaCanceladaNaoGrava()
    {
        const int primeira = d.tarefa(QStringLiteral("Primeira"), 0);
        d.tarefa(QStringLiteral("Segunda"), 0);
        d.dados->AbrirListaTarefas(false);
        // The cursor is moved off the first row, so finding it there afterwards shows that the
        // list was opened again.
        d.dados->qrListTarefas->last();
        m_respostas << [](TDataSet &t, bool) {
            escrever(t, "DESCRICAO", QStringLiteral("Desisti"));
            t.cancel();
            return 2;
        };
        // The editor's own answer is passed back to the caller, here 2 for cancelled.
        QCOMPARE(d.dados->AdicionarTarefa(QStringLiteral("Desisti")), 2);
        QCOMPARE(d.valor(QStringLiteral("select count(*) from TAREFAS")).toInt(), 2);
        // Nothing to find: the list stays on its first row.
        QCOMPARE(f(*d.dados->qrListTarefas, "ID").asInteger(), primeira);
        QVERIFY(!q().active());
    }

    // The task starts with STATUS 1. Answer 1 keeps it, 6 turns it into 3 and 7 into 4, while 2
    // leaves the row as it was, with no update time.
    void respostasDoEditor_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("gravada");
        QTest::addRow("OK") << 1 << "Renovar seguro do carro" << 1 << true;
        QTest::addRow("aceita") << 6 << "Renovar seguro do carro" << 3 << true;
        QTest::addRow("recusada") << 7 << "Renovar seguro do carro" << 4 << true;
        QTest::addRow("cancelada") << 2 << "Renovar seguro" << 1 << false;
    }
    void respostasDoEditor()
    {
        QFETCH(int, resposta);
        QFETCH(QString, descricao);
        QFETCH(int, status);
        QFETCH(bool, gravada);
        // Another task comes first in the list, so ending on the edited one takes a real search.
        d.tarefa(QStringLiteral("Outra"), 0);
        const int id = d.tarefa(QStringLiteral("Renovar seguro"), 1);
        d.dados->AbrirListaTarefas(false);
        m_respostas << [&](TDataSet &t, bool Novo) {
            [&] { QVERIFY(!Novo); }();
            escrever(t, "DESCRICAO", QStringLiteral("Renovar seguro do carro"));
            if (resposta == 2) {
                t.cancel();
                return 2;
            }
            t.post();  // the editor's OK posts
            return resposta;
        };
        QCOMPARE(d.dados->EditarTarefa(id), resposta);
        const QList<QVariantList> rows = d.committed(
            QStringLiteral("select DESCRICAO, STATUS, ATUALIZADO from TAREFAS where ID = :ID"), {{"ID", id}});
        QCOMPARE(rows.first().value(0).toString(), descricao);
        // The editor wrote only the description, so a 3 or 4 here was set by the module after the
        // editor had posted. Answer 1 also shows that an existing task is not reset to 0 as a new
        // one is.
        QCOMPARE(rows.first().value(1).toInt(), status);
        // A saved task is stamped even though the editor posted it already.
        QCOMPARE(!rows.first().value(2).isNull(), gravada);
        QCOMPARE(f(*d.dados->qrListTarefas, "ID").asInteger(), id);
        QVERIFY(!q().active());
    }

    // An unknown id gives 0 from editing and false from deleting. The editor is never opened, and
    // the query is closed again on these early exits too.
    void editarOuExcluirTarefaInexistente()
    {
        QCOMPARE(d.dados->EditarTarefa(999999), 0);
        QCOMPARE(m_chamadas, 0);
        QVERIFY(!d.dados->ExcluirTarefa(999999));
        QVERIFY(!q().active());
    }

    void excluir()
    {
        const int fica = d.tarefa(QStringLiteral("Fica"), 0);
        const int sai = d.tarefa(QStringLiteral("Sai"), 0);
        d.dados->AbrirListaTarefas(false);
        // The list stands on the very task to be deleted, and must hold just the other one
        // afterwards.
        QVERIFY(d.dados->qrListTarefas->locate(QStringLiteral("ID"), sai));
        QVERIFY(d.dados->ExcluirTarefa(sai));
        QCOMPARE(d.committed(QStringLiteral("select ID from TAREFAS")), (QList<QVariantList>{{fica}}));
        QCOMPARE(d.dados->qrListTarefas->recordCount(), 1);
        QVERIFY(!q().active());
    }

    void listaComESemConcluidas()
    {
        // Status 2 is the done one. It appears twice, in the middle and at the end, while 3 and 4
        // stay in the short list although they are answers already given.
        for (int status : {0, 1, 2, 3, 4, 2})
            d.tarefa(QStringLiteral("Tarefa %1").arg(status), status);
        auto status = [this] {
            QList<int> s;
            THIBQuery &l = *d.dados->qrListTarefas;
            for (l.first(); !l.eof(); l.next())
                s << f(l, "STATUS").asInteger();
            return s;
        };
        d.dados->AbrirListaTarefas(false);
        QCOMPARE(status(), (QList<int>{0, 1, 3, 4}));
        d.dados->AbrirListaTarefas(true);
        QCOMPARE(status(), (QList<int>{0, 1, 2, 3, 4, 2}));
        // Checked after the second opening, so the date format has to hold on a reopened list.
        QCOMPARE(f(*d.dados->qrListTarefas, "PREVISAO").displayFormat(), QStringLiteral("dd/mm/yyyy"));
    }

    void falhaAoSalvarMostraOErroEMantemALinha()
    {
        // From here on the data file refuses a task described as "falha", with the message
        // expected below.
        d.recusarFalha();
        m_respostas << [](TDataSet &t, bool) {
            escrever(t, "DESCRICAO", QStringLiteral("falha"));
            escrever(t, "OBSERVACOES", QStringLiteral("até sexta"));
            // This post succeeds, as it only keeps the change in the query; the refusal comes when
            // the module applies it to the data file.
            t.post();
            return 1;
        };
        // The editor comes back on the row as it was typed; corrected, the save goes through.
        m_respostas << [](TDataSet &t, bool Novo) {
            [&] {
                QVERIFY(Novo);
                QCOMPARE(f(t, "DESCRICAO").asString(), QStringLiteral("falha"));
                QCOMPARE(f(t, "OBSERVACOES").asString(), QStringLiteral("até sexta"));
            }();
            escrever(t, "DESCRICAO", QStringLiteral("Pagar IPTU"));
            t.post();
            return 1;
        };
        // Queued before the call, because the message appears and is answered while
        // AdicionarTarefa is still running.
        m_user->Ok(QStringLiteral("recusado pelo teste"));
        // One call covers both tries: the first save is refused, the message is shown, the editor
        // opens again, and the 1 returned belongs to the second answer.
        QCOMPARE(d.dados->AdicionarTarefa(QString()), 1);
        QCOMPARE(m_user->Last().kind, kit::MessageKind::Error);
        QCOMPARE(d.committed(QStringLiteral("select DESCRICAO, OBSERVACOES, STATUS from TAREFAS")),
                 (QList<QVariantList>{{QStringLiteral("Pagar IPTU"), QStringLiteral("até sexta"), 0}}));

        // Straight from the module: false, the row still pending with what was typed.
        const int id = d.valor(QStringLiteral("select ID from TAREFAS")).toInt();
        // The query selects a single task by this parameter, so it must be set before opening.
        d.dados->qrTarefas->paramByName(QStringLiteral("pId")).setAsInteger(id);
        q().open();
        escrever(q(), "DESCRICAO", QStringLiteral("falha"));
        m_user->Ok(QStringLiteral("recusado pelo teste"));
        // The row is still in edit state, as nothing here posts it; SalvarTarefa has to deal with
        // that itself.
        QVERIFY(!d.dados->SalvarTarefa());
        QCOMPARE(f(q(), "DESCRICAO").asString(), QStringLiteral("falha"));
        QVERIFY(q().updatesPending());
        QCOMPARE(d.valor(QStringLiteral("select DESCRICAO from TAREFAS")).toString(), QStringLiteral("Pagar IPTU"));
        // The refused change is still held by the query, so it is dropped before closing and
        // cannot reach a later save.
        q().cancelUpdates();
        q().close();
    }

    void falhaAoSalvarECancelarNaoGravaNada()
    {
        d.recusarFalha();
        m_respostas << [](TDataSet &t, bool) {
            escrever(t, "DESCRICAO", QStringLiteral("falha"));
            t.post();
            return 1;
        };
        // The second answer cancels without touching the row, so the module itself must discard
        // the insert left pending by the refused save.
        m_respostas << [](TDataSet &, bool) { return 2; };
        m_user->Ok(QStringLiteral("recusado pelo teste"));
        QCOMPARE(d.dados->AdicionarTarefa(QString()), 2);
        // Neither the refused try nor the cancel may leave a row behind.
        QCOMPARE(d.valor(QStringLiteral("select count(*) from TAREFAS")).toInt(), 0);
        QVERIFY(!q().active());
    }
};

QTEST_GUILESS_MAIN(tst_TTarefasData)
#include "tst_TTarefasData.moc"
