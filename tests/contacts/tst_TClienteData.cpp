// The payees module without widgets, on a real data file: creation with and without the
// editors, the post rule, editing, the delete command with its checks and its one
// transaction, finding or creating by name, the lists by kind and letters, the look-ups,
// the person objects and the people controller.

#include "ClientesFixture.h"
#include "DialogosTeste.h"
#include "KitTestResponder.h"

#include "base/znDialogs.h"
#include "data/DataSet.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QtTest>

using namespace clientes;

// Drives TClienteData against a fresh data file for each test, with lambdas in place of the editor
// windows and scripted answers in place of message boxes. A test prepares rows through the
// Fixture, calls the module, then checks both its datasets and what the tables hold, often through
// committed reads. init opens the file, saves the installed editors and clears them; cleanup
// checks that no scripted answer was left over and undoes this in reverse order. The editors are
// static to TClienteData, so they would otherwise carry over from one test to the next.
class tst_TClienteData : public QObject
{
    Q_OBJECT

private:
    // Declared before the guard and the responder, so it is destroyed after them.
    Fixture d;
    std::unique_ptr<GuardaDialogos<TClienteData>> m_guarda;
    // Tests queue the expected answers here before the call that raises the message, then read the
    // title and text of what was asked.
    std::unique_ptr<KitTestResponder> m_user;

    TClienteData &dados() { return *d.dados; }
    static TField &f(TDataSet &ds, const char *nome) { return ds.fieldByName(QString::fromLatin1(nome)); }
    // Returns one CLIENTE row as committed, with values in the order of colunas. A missing row
    // gives an empty list, so callers that index the result count on the row being there.
    QVariantList linha(int id, const QString &colunas)
    {
        // The column list is pasted into the statement, so it must be fixed text from the tests;
        // the id is bound.
        const QList<QVariantList> rows = d.committed(QStringLiteral("select ") + colunas
                                                         + QStringLiteral(" from CLIENTE where ID = :id"),
                                                     {{QStringLiteral("id"), id}});
        return rows.value(0);
    }
    // Sorts the names itself, so callers compare which payees are listed and not their order. It
    // walks the dataset and leaves it at its end.
    QStringList nomesDaLista()
    {
        QStringList nomes;
        TDataSet &l = dados().qrListCliente;
        for (l.first(); !l.eof(); l.next())
            nomes << f(l, "NOMESTR").asString();
        nomes.sort();
        return nomes;
    }

private Q_SLOTS:
    void init()
    {
        // Skipping here leaves m_user and m_guarda empty, which cleanup has to cope with.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
        // Created before the editors are cleared, so that it sees the ones installed before the
        // test.
        m_guarda = std::make_unique<GuardaDialogos<TClienteData>>();
        // With no editors installed, creating a payee through one counts as cancelled until a test
        // installs its own.
        TClienteData::SetDialogos({});
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // An answer still queued means that an expected message never appeared, so the test fails
        // even if its own checks passed.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
        m_guarda.reset();
        d.fechar();
    }

    // ---- creation --------------------------------------------------------------------

    void addFastCliente()
    {
        // Sets the default that the new row must pick up: SEXO is expected to be 2 below.
        d.exec(QStringLiteral("update CONFIG_COM set CLI_SEXO_PADRAO = 2"));
        const int id = dados().AddFastCliente(QStringLiteral("Fulano de Tal"));
        QVERIFY(id > 1);
        const QVariantList r = linha(id, QStringLiteral(
            "TIPO_CLIENTE, TIPO_PESSOA, TIPO1, TIPO2, TIPO3, TIPO4, TIPO5, TIPO6, TIPO7, PAIS_CODIGO, VENDE_COM_AG,"
            " INATIVO, IMPORTADO, SEXO, NOME, RAZAO_SOCIAL, CRIADO, ATUALIZADO, ESTADO_CIVIL, ENVIA_MAIL"));
        QCOMPARE(r.size(), 20);
        // Matches the first fourteen columns of the select by position: TIPO1 is the only kind
        // flag set, PAIS_CODIGO is 1058 and VENDE_COM_AG is 1. Adding or moving a column there
        // means changing this list and the indexes after it.
        const QList<int> esperados = {0, 0, 1, 0, 0, 0, 0, 0, 0, 1058, 1, 0, 0, 2};
        for (int i = 0; i < esperados.size(); ++i)
            QCOMPARE(r[i].toInt(), esperados[i]);
        QCOMPARE(r[14].toString(), QStringLiteral("Fulano de Tal"));
        // The name of a natural person goes to NOME, and RAZAO_SOCIAL stays null rather than
        // empty.
        QVERIFY(r[15].isNull());
        QVERIFY(r[16].toDateTime().isValid());
        // Both stamps of a new row are the same instant, so an untouched payee can be told from an
        // edited one.
        QCOMPARE(r[16].toDateTime(), r[17].toDateTime());
        QCOMPARE(r[18].toInt(), 0);
        QCOMPARE(r[19].toInt(), 0);
        // The quick creation leaves neither dataset open behind it.
        QVERIFY(!dados().qrCliente.active());
        QVERIFY(!dados().qrEnderecos.active());
    }

    // The configured editor style chooses the dialog of a new payee; a collaborator has its own.
    void editorDoNovoFavorecido_data()
    {
        // estilo is the value for CLI_TIPO_EDICAO, with -1 standing for null; tipo chooses which
        // creation call the test makes.
        QTest::addColumn<int>("estilo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("editor");
        QTest::addRow("simples") << 0 << 1 << QStringLiteral("simples");
        QTest::addRow("simples com documentos") << 1 << 1 << QStringLiteral("simples+docs");
        QTest::addRow("completo") << 2 << 1 << QStringLiteral("completo");
        // A null style falls back to the complete editor, the same as style 2.
        QTest::addRow("sem estilo") << -1 << 1 << QStringLiteral("completo");
        // Style 1 would choose the simple editor with documents for a supplier; for a collaborator
        // the setting does not matter.
        QTest::addRow("colaborador") << 1 << 2 << QStringLiteral("colaborador");
    }
    void editorDoNovoFavorecido()
    {
        QFETCH(int, estilo);
        QFETCH(int, tipo);
        QFETCH(QString, editor);
        d.exec(QStringLiteral("update CONFIG set CLI_TIPO_EDICAO = :e"),
               {{QStringLiteral("e"), estilo < 0 ? QVariant() : QVariant(estilo)}});
        // The setting was changed by a direct statement, so the view is closed to keep rows it has
        // already read from hiding the new value.
        d.config->qrViewConfig.close();
        QStringList chamados;
        TDialogosCliente dlg;
        dlg.ShowNovoCliente = [&](bool Novo, bool ComDocs, const TDialogosCliente::TGravar &) {
            chamados << (ComDocs ? QStringLiteral("simples+docs") : QStringLiteral("simples"));
            return Novo ? 1 : 2;
        };
        dlg.ShowCliente = [&](bool Novo, const TDialogosCliente::TGravar &) {
            chamados << QStringLiteral("completo");
            return Novo ? 1 : 2;
        };
        dlg.ShowColaborador = [&](bool Novo, const TDialogosCliente::TGravar &) {
            // On failure QCOMPARE executes a plain return, which does not compile in a lambda that
            // returns int; the inner void lambda gives it a place to return from. Here DEPENDENTES
            // must already be 0 when the editor opens.
            [&] { QCOMPARE(f(dados().qrCliente, "DEPENDENTES").asInteger(), 0); }();
            chamados << QStringLiteral("colaborador");
            return Novo ? 1 : 2;
        };
        TClienteData::SetDialogos(dlg);
        const int id = tipo == tfColaborador ? dados().AdicionarColaborador(QStringLiteral("Maria"))
                                             : dados().AdicionarFornecedor(QStringLiteral("ACME Ltda"));
        // Compares the whole list, so a second editor being opened would fail as well as the wrong
        // one.
        QCOMPARE(chamados, QStringList{editor});
        QVERIFY(id > 0);
        if (tipo == tfFornecedor) {
            // A supplier is a company: the name lands in RAZAO_SOCIAL.
            const QVariantList r = linha(id, QStringLiteral("NOME, RAZAO_SOCIAL, TIPO_PESSOA, TIPO1, TIPO2, TIPO_CLIENTE"));
            // For a company NOME stays null, the mirror image of what addFastCliente checks for a
            // person.
            QVERIFY(r[0].isNull());
            QCOMPARE(r[1].toString(), QStringLiteral("ACME Ltda"));
            QCOMPARE(r[2].toInt(), 1);
            QCOMPARE(r[3].toInt(), 0);
            QCOMPARE(r[4].toInt(), 1);
            QCOMPARE(r[5].toInt(), 0);
        } else {
            const QVariantList r = linha(id, QStringLiteral("TIPO_CLIENTE, DEPENDENTES, TIPO1, NOME"));
            QCOMPARE(r[0].toInt(), 2);
            QCOMPARE(r[1].toInt(), 0);
            // A collaborator is marked by TIPO_CLIENTE 2 and does not get the TIPO1 flag that a
            // quickly added payee has.
            QCOMPARE(r[2].toInt(), 0);
            QCOMPARE(r[3].toString(), QStringLiteral("Maria"));
        }
    }

    void editorCanceladoNaoGravaNada()
    {
        const int clientes = d.contar(QStringLiteral("CLIENTE"));
        const int enderecos = d.contar(QStringLiteral("ENDERECOS"));
        int idNoEditor = 0;
        TrocarDialogo<TClienteData>(&TDialogosCliente::ShowNovoCliente, [&](bool, bool, const TDialogosCliente::TGravar &) {
            TDataSet &e = dados().qrEnderecos;
            // The ID already exists while the editor is open, so addresses can refer to the payee
            // before it is written.
            idNoEditor = f(dados().qrCliente, "ID").asInteger();
            e.append();
            f(e, "LOGRADOURO").setAsString(QStringLiteral("Rua A"));
            e.post();
            return 2;
        });
        // -1 is the result for a cancelled creation; the row counts below must then equal those
        // taken at the start.
        QCOMPARE(dados().AdicionarCliente(QStringLiteral("Fulano")), -1);
        QVERIFY(idNoEditor > 0);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE")), clientes);
        QCOMPARE(d.contar(QStringLiteral("ENDERECOS")), enderecos);
        QVERIFY(!dados().qrCliente.active());
        QVERIFY(!dados().qrEnderecos.active());
        // Without an installed editor a new payee counts as cancelled.
        TClienteData::SetDialogos({});
        QCOMPARE(dados().AdicionarCliente(QStringLiteral("Fulano")), -1);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE")), clientes);
    }

    // The editor's addresses and the payee's own attachment set are written with the payee;
    // the payees list is refreshed onto the new row.
    void novoComEnderecoEAnexo()
    {
        // One small file serves both attachment sets, the one that must be written and the one
        // that must not.
        const QString arquivo = d.file->folder() + QStringLiteral("/contrato.txt");
        {
            QFile a(arquivo);
            QVERIFY(a.open(QIODevice::WriteOnly));
            a.write("contrato");
        }
        // Another record's pending set stays pending.
        TConjuntoAnexos *outro = d.anexos->AbrirAnexos(QStringLiteral("CLIENTE_ANEXOS"), 1);
        QVERIFY(d.anexos->AddAnexo(*outro, 1, arquivo));
        // Opened before the payee exists, so that the later check on qrListCliente can tell
        // whether the creation refreshed it.
        dados().AbrirListaTodosClientes();
        const int cidade = d.curitiba();
        TrocarDialogo<TClienteData>(&TDialogosCliente::ShowNovoCliente, [&](bool, bool, const TDialogosCliente::TGravar &) {
            const int id = f(dados().qrCliente, "ID").asInteger();
            TDataSet &e = dados().qrEnderecos;
            e.append();
            f(e, "LOGRADOURO").setAsString(QStringLiteral("Rua XV"));
            f(e, "NUMERO").setAsString(QStringLiteral("10"));
            f(e, "CEP").setAsString(QStringLiteral("80020000"));
            // Only the city's id is stored; the name and state in EnderecoText are expected to
            // follow from it.
            f(e, "CIDADE_ID").setAsInteger(cidade);
            e.post();
            [&] {
                // Checked before anything is saved. This text shows the CEP with its hyphen,
                // 80020-000, whereas GetClienteEndereco below returns the bare digits.
                QCOMPARE(f(e, "EnderecoText").asString(), QStringLiteral("Rua XV, 10\r\nCuritiba - PR - 80020-000"));
            }();
            // Opened under the ID of the payee being created, which is what ties the set to this
            // creation and sets it apart from the one opened for 1.
            TConjuntoAnexos *meu = d.anexos->AbrirAnexos(QStringLiteral("CLIENTE_ANEXOS"), id);
            [&] { QVERIFY(d.anexos->AddAnexo(*meu, id, arquivo)); }();
            return 1;
        });
        const int id = dados().AdicionarCliente(QStringLiteral("Beltrano"));
        QVERIFY(id > 0);
        QCOMPARE(d.contar(QStringLiteral("ENDERECOS"), QStringLiteral("CLIENTE_ID = %1 and LOGRADOURO = 'Rua XV'").arg(id)), 1);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE_ANEXOS"), QStringLiteral("REL_ID = %1").arg(id)), 1);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE_ANEXOS"), QStringLiteral("REL_ID = 1")), 0);
        // The payee's own set is gone once it has been written, while the set for 1 is still
        // pending and none of its rows reached the table.
        QVERIFY(!d.anexos->Anexos(QStringLiteral("CLIENTE_ANEXOS"), id));
        QVERIFY(d.anexos->Anexos(QStringLiteral("CLIENTE_ANEXOS"), 1));
        QCOMPARE(f(dados().qrListCliente, "ID").asInteger(), id);
        // The empty parts leave their separators: two blanks after the number where the complement
        // would stand, and " - " at the start of the second line where the district would.
        QCOMPARE(dados().GetClienteEndereco(id), QStringLiteral("Rua XV, 10  \r\n - Curitiba - PR - 80020000"));
    }

    // Every post of qrCliente, whoever writes it (the imports append to it directly).
    void regraDoPost()
    {
        TDataSet &c = dados().qrCliente;
        c.close();
        // No payee has the id -1, so the dataset opens empty and the appended row is the only one
        // in it.
        dados().qrCliente.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("cli.id = -1"));
        c.open();
        c.append();
        f(c, "NOME").setAsString(QStringLiteral("Importado"));
        // Set on purpose against the rule: a new row is forced back to active on post, as checked
        // below.
        f(c, "INATIVO").setAsInteger(1);
        // Taken a few milliseconds early, so that a stamp slightly coarser than this clock does
        // not fall before it.
        const QDateTime antes = QDateTime::currentDateTime().addMSecs(-5);
        c.post();
        // The row was appended without an ID; the post supplies it.
        QVERIFY(f(c, "ID").asInteger() > 1);
        QCOMPARE(f(c, "TIPO_CLIENTE").asInteger(), 0);
        QCOMPARE(f(c, "INATIVO").asInteger(), 0);
        QVERIFY(f(c, "CRIADO").asDateTime() >= antes);
        QCOMPARE(f(c, "CRIADO").asDateTime(), f(c, "ATUALIZADO").asDateTime());
        // Written to the file as well, so that the second round edits an existing row and not a
        // pending insert.
        GravarDataSet(c);
        const int id = f(c, "ID").asInteger();
        const QDateTime criado = f(c, "CRIADO").asDateTime();
        // Without the pause the edit could fall in the same millisecond as the creation, and the
        // check that ATUALIZADO is later would fail now and then.
        QTest::qWait(5);
        c.edit();
        f(c, "TIPO_CLIENTE").setAsInteger(2);
        // The same value that was overruled on the insert is kept on an edit: the post forces
        // defaults for new rows only.
        f(c, "INATIVO").setAsInteger(1);
        c.post();
        GravarDataSet(c);
        c.close();
        const QVariantList r = linha(id, QStringLiteral("CRIADO, ATUALIZADO, TIPO_CLIENTE, INATIVO"));
        // An edit renews ATUALIZADO but must leave CRIADO alone.
        QCOMPARE(r[0].toDateTime(), criado);
        QVERIFY(r[1].toDateTime() > criado);
        QCOMPARE(r[2].toInt(), 2);
        QCOMPARE(r[3].toInt(), 1);
    }

    void editarCliente()
    {
        const int id = d.cliente({QStringLiteral("Fulano"), QStringLiteral("Fulano Ltda")});
        // A second payee gives the list another row to stand on, so the later check of the ID says
        // something about where the refresh lands.
        d.cliente({QStringLiteral("Outro")});
        dados().AbrirListaTodosClientes();
        dados().qrListCliente.first();
        // Starts as true, the opposite of what is expected, so the check fails also when the
        // editor is never called.
        bool novo = true;
        TrocarDialogo<TClienteData>(&TDialogosCliente::ShowCliente, [&](bool Novo, const TDialogosCliente::TGravar &) {
            novo = Novo;
            TDataSet &c = dados().qrCliente;
            c.edit();
            f(c, "NOME").setAsString(QStringLiteral("Fulano de Tal"));
            c.post();
            return 1;
        });
        QString nome, razao;
        // The two strings are output arguments holding the names after the edit: nome has the new
        // text, razao the unchanged one.
        QVERIFY(dados().EditarCliente(id, nome, razao));
        QVERIFY(!novo);
        QCOMPARE(nome, QStringLiteral("Fulano de Tal"));
        QCOMPARE(razao, QStringLiteral("Fulano Ltda"));
        QCOMPARE(dados().GetClienteNome(id), QStringLiteral("Fulano de Tal"));
        QCOMPARE(f(dados().qrListCliente, "ID").asInteger(), id);

        // Posts its change and then cancels, so the edit has to be dropped although the dataset
        // had accepted it.
        TrocarDialogo<TClienteData>(&TDialogosCliente::ShowCliente, [&](bool, const TDialogosCliente::TGravar &) {
            TDataSet &c = dados().qrCliente;
            c.edit();
            f(c, "NOME").setAsString(QStringLiteral("Descartado"));
            c.post();
            return 2;
        });
        QVERIFY(!dados().EditarCliente(id, nome, razao));
        // Both strings still held the names of the first edit; a cancelled one clears them, so
        // callers cannot take old names for a result.
        QVERIFY(nome.isEmpty() && razao.isEmpty());
        QCOMPARE(dados().GetClienteNome(id), QStringLiteral("Fulano de Tal"));
        // An unknown ID is reported like a cancelled edit, and this call also shows that the two
        // name arguments may be left out.
        QVERIFY(!dados().EditarCliente(987654));
        QVERIFY(!dados().qrCliente.active());
    }

    // ---- delete ----------------------------------------------------------------------

    void exclusaoRecusada_data()
    {
        // caso selects which row is made to block the delete; final is the part of the message
        // that follows the common beginning.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("final");
        QTest::addRow("boleto") << 0 << QStringLiteral(" está sendo utilizado em algum Boleto.");
        QTest::addRow("agendamento aberto") << 1 << QStringLiteral(" está sendo utilizado em algum Agendamento.");
        // Being the responsible person of a schedule has its own wording, unlike being its payee.
        QTest::addRow("responsável") << 2
                                     << QStringLiteral(" está sendo utilizado como Responsável em algum Agendamento.");
        // A transfer is reported with the same words as a schedule.
        QTest::addRow("transferência") << 3 << QStringLiteral(" está sendo utilizado em algum Agendamento.");
        QTest::addRow("lançamento") << 4 << QStringLiteral(" está sendo utilizado em algum Lançamento.");
        // The boleto check comes first.
        QTest::addRow("boleto e lançamento") << 5 << QStringLiteral(" está sendo utilizado em algum Boleto.");
    }
    void exclusaoRecusada()
    {
        QFETCH(int, caso);
        QFETCH(QString, final);
        const int id = d.cliente({QStringLiteral("Fulano de Tal")});
        const int conta = d.conta();
        // Case 5 creates a boleto here and a lançamento further down, so two checks would refuse;
        // the expected message shows which runs first.
        if (caso == 0 || caso == 5)
            d.boleto(id);
        // The third argument is the schedule's state: 0 is open, and together with an account it
        // blocks the delete.
        if (caso == 1)
            d.programacao(id, conta, 0);
        // The payee is only the responsible person here, and the schedule has state 1. A payee's
        // own schedule in that state does not block, as the next test shows, but this reference
        // does.
        if (caso == 2)
            d.programacao(0, conta, 1, id);
        if (caso == 3)
            d.exec(QStringLiteral("insert into TRANSFERENCIA (ID, RESPONSAVEL_ID, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO)"
                                  " values (:id, :cli, 0, 0)"),
                   {{QStringLiteral("id"), d.conn->IdGenerator()}, {QStringLiteral("cli"), id}});
        if (caso == 4 || caso == 5)
            d.lancamento(id, conta);
        m_user->Ok(QStringLiteral("Não é possível apagar \"Fulano de Tal\". O Favorecido") + final);
        dados().ExcluirCliente(id);
        // Exactly one message: the refusal comes without first asking for confirmation.
        QCOMPARE(m_user->Requests().size(), 1);
        QCOMPARE(m_user->Last().title, QStringLiteral("Informação"));
        QCOMPARE(m_user->Last().text, QStringLiteral("Não é possível apagar \"Fulano de Tal\". O Favorecido") + final);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE"), QStringLiteral("ID = %1").arg(id)), 1);
        QVERIFY(!dados().qrCliente.active());
    }

    // Schedules that are settled, cancelled or without an account go with the payee; No keeps
    // everything.
    void exclusaoComAgendamentosEncerrados()
    {
        // NOME is empty, so the question has to take the name from RAZAO_SOCIAL.
        const int id = d.cliente({QString(), QStringLiteral("Fulano de Tal")});
        const int conta = d.conta();
        const int quitado = d.programacao(id, conta, 1);
        const int cancelado = d.programacao(id, conta, 2);
        // This one is open, but without an account it does not hold the payee back, unlike the
        // open schedule in exclusaoRecusada.
        const int semConta = d.programacao(id, 0, 0);
        // Belongs to another payee and must survive, which shows that the delete is limited to the
        // payee's own schedules.
        const int deOutro = d.programacao(1, conta, 1);
        d.anexo(id);
        d.endereco(id, QStringLiteral("Rua A"));
        const QString pergunta = QStringLiteral("Tem certeza de que quer apagar o Favorecido \"Fulano de Tal\"?");

        m_user->No(pergunta);
        dados().ExcluirCliente(id);
        const kit::MessageRequest q = m_user->Last();
        QCOMPARE(q.text, pergunta);
        QCOMPARE(q.title, QStringLiteral("Confirmação"));
        // The default is the button that closes the question, so confirming takes a deliberate
        // choice.
        QCOMPARE(q.defaultButton, kit::MessageButton::Close);
        QCOMPARE(d.contar(QStringLiteral("PROGRAMACAO"), QStringLiteral("CLIENTE_ID = %1").arg(id)), 3);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE"), QStringLiteral("ID = %1").arg(id)), 1);

        // Opened before the delete, so that the last check can see the row leave a list that is
        // already on screen.
        dados().AbrirListaTodosClientes();
        m_user->Yes(pergunta);
        dados().ExcluirCliente(id);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE"), QStringLiteral("ID = %1").arg(id)), 0);
        // Looks for the three by their own IDs: schedules that had only lost their CLIENTE_ID
        // would still be counted here.
        QCOMPARE(d.contar(QStringLiteral("PROGRAMACAO"),
                          QStringLiteral("ID in (%1, %2, %3)").arg(quitado).arg(cancelado).arg(semConta)),
                 0);
        QCOMPARE(d.contar(QStringLiteral("PROGRAMACAO"), QStringLiteral("ID = %1").arg(deOutro)), 1);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE_ANEXOS"), QStringLiteral("REL_ID = %1").arg(id)), 0);
        QCOMPARE(d.contar(QStringLiteral("ENDERECOS"), QStringLiteral("CLIENTE_ID = %1").arg(id)), 0);
        QVERIFY(!dados().qrListCliente.locate(QStringLiteral("ID"), id));

        // A missing payee: nothing asked, nothing done.
        dados().ExcluirCliente(id);
        // The two requests are the No and the Yes above; the call for the deleted payee added
        // none.
        QCOMPARE(m_user->Requests().size(), 2);
    }

    // Another row still referring to the payee makes the last delete fail: the schedules,
    // attachments and addresses deleted before it are back, and the error is shown.
    void falhaNaExclusaoDesfazTudo()
    {
        const int id = d.cliente({QStringLiteral("Fulano de Tal")});
        const int conta = d.conta();
        d.programacao(id, conta, 1);
        d.anexo(id);
        d.endereco(id, QStringLiteral("Rua A"));
        NovoCliente usa{QStringLiteral("Usa transportadora")};
        // The reference that blocks the delete: another payee names this one as its carrier. The
        // checks before the question do not cover it, so the failure comes only while deleting.
        usa.transp = id;
        d.cliente(usa);
        m_user->Yes(QStringLiteral("Tem certeza"));
        // The second answer is for the error message that follows the confirmation.
        m_user->Ok();
        dados().ExcluirCliente(id);
        QCOMPARE(m_user->Last().title, QStringLiteral("Erro"));
        // A transaction left active after the failure would take in whatever the program writes
        // next.
        QVERIFY(!TransacaoUnica::Ativa());
        QCOMPARE(d.contar(QStringLiteral("CLIENTE"), QStringLiteral("ID = %1").arg(id)), 1);
        // These three counts show that the rows deleted ahead of the payee came back together with
        // it.
        QCOMPARE(d.contar(QStringLiteral("PROGRAMACAO"), QStringLiteral("CLIENTE_ID = %1").arg(id)), 1);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE_ANEXOS"), QStringLiteral("REL_ID = %1").arg(id)), 1);
        QCOMPARE(d.contar(QStringLiteral("ENDERECOS"), QStringLiteral("CLIENTE_ID = %1").arg(id)), 1);
        // Reads through the module again, as a failed statement must not leave the connection
        // unusable.
        QVERIFY(!dados().qrCliente.active());
        // The shared connection still works.
        QCOMPARE(dados().GetClienteNome(id), QStringLiteral("Fulano de Tal"));
    }

    // ---- find or create ----------------------------------------------------------------

    void buscaClienteOuCadastra()
    {
        const int antes = d.contar(QStringLiteral("CLIENTE"));
        // The apostrophe would end a quoted literal if the name were pasted into the SQL; the
        // second call must find the payee instead of adding another.
        const int a = dados().BuscaClienteOuCadastra(QStringLiteral("D'Ávila"), tfCliente, tpPessoaFisica);
        const int b = dados().BuscaClienteOuCadastra(QStringLiteral("D'Ávila"), tfCliente, tpPessoaFisica);
        QCOMPARE(a, b);
        QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 1);
        QCOMPARE(dados().GetClienteNome(a), QStringLiteral("D'Ávila"));
        // A company it made keeps the name in RAZAO_SOCIAL and is found again by it.
        const int c = dados().BuscaClienteOuCadastra(QStringLiteral("ACME Ltda"), tfFornecedor, tpPessoaJuridica);
        QCOMPARE(dados().BuscaClienteOuCadastra(QStringLiteral("ACME Ltda"), tfFornecedor, tpPessoaJuridica), c);
        // Four calls so far and two new rows: each name was created once and found once.
        QCOMPARE(d.contar(QStringLiteral("CLIENTE")), antes + 2);
        // The exact name only.
        QVERIFY(dados().BuscaClienteOuCadastra(QStringLiteral("d'ávila"), tfCliente, tpPessoaFisica) != a);
    }

    // ---- lists -----------------------------------------------------------------------

    void listasPorTipoEIniciais_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QStringList>("esperados");
        // The nine payees the test creates plus "(Outros)", which the template already has.
        const QStringList todos = {QStringLiteral(" Espaço"), QStringLiteral("(Outros)"), QStringLiteral("123 Ltda"),
                                   QStringLiteral("@casa"),  QStringLiteral("Ana"),      QStringLiteral("Beta SA"),
                                   QStringLiteral("bruno"),  QStringLiteral("Carlos"),   QStringLiteral("Zeca"),
                                   QStringLiteral("Álvaro")};
        QTest::addRow("todos") << QStringLiteral("todos") << QString() << todos;
        // Letters match in either case, and a payee with only a RAZAO_SOCIAL is matched by that,
        // as "Beta SA" is. "Álvaro" is not listed: the accented capital does not count as "a".
        QTest::addRow("ab") << QStringLiteral("todos") << TClienteData::GetCliFilterChars(0)
                            << QStringList{QStringLiteral("Ana"), QStringLiteral("Beta SA"), QStringLiteral("bruno")};
        QTest::addRow("yz") << QStringLiteral("todos") << TClienteData::GetCliFilterChars(12)
                            << QStringList{QStringLiteral("Zeca")};
        // The blank is one of the characters of this button, so a name that starts with a space is
        // found here.
        QTest::addRow("sinais") << QStringLiteral("todos") << TClienteData::GetCliFilterChars(13)
                                << QStringList{QStringLiteral(" Espaço"), QStringLiteral("(Outros)"),
                                               QStringLiteral("123 Ltda"), QStringLiteral("@casa")};
        // An accented button character is mapped; an outside character never reaches the SQL.
        QTest::addRow("á e aspas") << QStringLiteral("todos") << QStringLiteral("á'%")
                                   << QStringList{QStringLiteral("Ana")};
        // "(Outros)" is in this list too, because the template marks it as a client.
        QTest::addRow("clientes") << QStringLiteral("clientes") << QString()
                                  << QStringList{QStringLiteral("(Outros)"), QStringLiteral("Ana")};
        QTest::addRow("fornecedores") << QStringLiteral("fornecedores") << QString()
                                      << QStringList{QStringLiteral("123 Ltda"), QStringLiteral("Beta SA")};
        QTest::addRow("representantes") << QStringLiteral("representantes") << QString()
                                        << QStringList{QStringLiteral("Carlos")};
        QTest::addRow("transportadoras") << QStringLiteral("transportadoras") << QString()
                                         << QStringList{QStringLiteral("@casa")};
        // Collaborators are chosen by TIPO_CLIENTE 2; both have all four kind flags at zero.
        QTest::addRow("colaboradores") << QStringLiteral("colaboradores") << QString()
                                       << QStringList{QStringLiteral("bruno"), QStringLiteral("Zeca")};
        QTest::addRow("colaboradores ab") << QStringLiteral("colaboradores") << QStringLiteral("ab")
                                          << QStringList{QStringLiteral("bruno")};
    }
    void listasPorTipoEIniciais()
    {
        QFETCH(QString, lista);
        QFETCH(QString, chars);
        QFETCH(QStringList, esperados);
        // t1 to t4 put the payee in the lists of clients, suppliers, representatives and carriers,
        // in that order; tc is TIPO_CLIENTE.
        auto novo = [&](const QString &nome, int t1, int t2, int t3, int t4, int tc = 0, const QVariant &razao = {}) {
            NovoCliente c{nome, razao};
            c.tipo1 = t1;
            c.tipo2 = t2;
            c.tipo3 = t3;
            c.tipo4 = t4;
            c.tipoCliente = tc;
            d.cliente(c);
        };
        novo(QStringLiteral("Ana"), 1, 0, 0, 0);
        novo(QStringLiteral("bruno"), 0, 0, 0, 0, 2);
        novo(QStringLiteral("Álvaro"), 0, 0, 0, 0);
        // The only one without a NOME, so the lists have to fall back to RAZAO_SOCIAL for both its
        // name and its first letter.
        novo(QString(), 0, 1, 0, 0, 0, QStringLiteral("Beta SA"));
        novo(QStringLiteral("Carlos"), 0, 0, 1, 0);
        novo(QStringLiteral("Zeca"), 0, 0, 0, 0, 2);
        novo(QStringLiteral("123 Ltda"), 0, 1, 0, 0);
        novo(QStringLiteral("@casa"), 0, 0, 0, 1);
        novo(QStringLiteral(" Espaço"), 0, 0, 0, 0);
        if (lista == QLatin1String("todos"))
            dados().AbrirListaTodosClientes(chars);
        else if (lista == QLatin1String("clientes"))
            dados().AbrirListaClientes(chars);
        else if (lista == QLatin1String("fornecedores"))
            dados().AbrirListaFornecedores(chars);
        else if (lista == QLatin1String("representantes"))
            dados().AbrirListaRepresentantes(chars);
        else if (lista == QLatin1String("transportadoras"))
            dados().AbrirListaTransportadora(chars);
        else
            dados().AbrirListaColaboradores(chars);
        // Sorted by the same rule as nomesDaLista; the rows above can therefore give their names
        // in whatever order reads best.
        QStringList e = esperados;
        e.sort();
        QCOMPARE(nomesDaLista(), e);
    }

    // Indexes 0 to 12 are pairs of letters: index n gives letters 2n and 2n+1 counted from a = 0,
    // so 6 gives 12 and 13, "mn". Index 13 holds digits and signs; outside the range the text is
    // empty, which the lists take as no filter.
    void filtrosDoAlfabeto()
    {
        QCOMPARE(TClienteData::GetCliFilterChars(0), QStringLiteral("ab"));
        QCOMPARE(TClienteData::GetCliFilterChars(6), QStringLiteral("mn"));
        QCOMPARE(TClienteData::GetCliFilterChars(12), QStringLiteral("yz"));
        QCOMPARE(TClienteData::GetCliFilterChars(13), QStringLiteral("0123456789()@!$&-* "));
        QCOMPARE(TClienteData::GetCliFilterChars(14), QString());
        QCOMPARE(TClienteData::GetCliFilterChars(-1), QString());
    }

    void colunasDaLista()
    {
        const int cidade = d.curitiba();
        const int categoria = d.conn->IdGenerator();
        d.exec(QStringLiteral("insert into CATEGORIA_CLI (ID, DESCRICAO) values (:id, 'VIP')"),
               {{QStringLiteral("id"), categoria}});
        NovoCliente vip{QStringLiteral("Com tudo")};
        vip.categoria = categoria;
        const int comTudo = d.cliente(vip);
        // The first address is the one with the lowest id.
        d.endereco(comTudo, QStringLiteral("Rua XV"), cidade, QStringLiteral("10"));
        d.endereco(comTudo, QStringLiteral("Rua Segunda"));
        // Has no address at all, whereas the next payee has one without a city; both must show the
        // same placeholder.
        const int semNada = d.cliente({QStringLiteral("Sem nada")});
        const int semCidade = d.cliente({QStringLiteral("Sem cidade")});
        d.endereco(semCidade, QStringLiteral("Rua B"));
        dados().AbrirListaTodosClientes();
        TDataSet &l = dados().qrListCliente;
        QVERIFY(l.locate(QStringLiteral("ID"), comTudo));
        QCOMPARE(f(l, "CATEGORIA_NOME").asString(), QStringLiteral("VIP"));
        QCOMPARE(f(l, "CIDADE_NOME").asString(), QStringLiteral("Curitiba"));
        QCOMPARE(f(l, "UF_SIGLA").asString(), QStringLiteral("PR"));
        QCOMPARE(f(l, "ENDERECO_FULL").asString(), QStringLiteral("Rua XV, 10"));
        QCOMPARE(f(l, "CIDADE_FULL").asString(), QStringLiteral("Curitiba - PR"));
        QCOMPARE(f(l, "TipoClienteStr").asString(), QStringLiteral("Favorecido"));
        // The order matters: the loop leaves the list on semCidade, and the check after it reads
        // that row.
        for (const int id : {semNada, semCidade}) {
            QVERIFY(l.locate(QStringLiteral("ID"), id));
            QCOMPARE(f(l, "CATEGORIA_NOME").asString(), QStringLiteral("<não informado>"));
            QCOMPARE(f(l, "CIDADE_NOME").asString(), QStringLiteral("<não informado>"));
            QCOMPARE(f(l, "UF_SIGLA").asString(), QStringLiteral("<não informado>"));
        }
        // The comma after the street stays even when the address has no number.
        QCOMPARE(f(l, "ENDERECO_FULL").asString(), QStringLiteral("Rua B, "));
        QCOMPARE(l.recordCount(), 4);  // "(Outros)" of the template too
    }

    // A long list reads every address in one pass, a short one looks its payees' addresses up
    // in batches: both take each payee's lowest address id, whatever order the rows come in.
    void colunasDeListaLonga()
    {
        const int cidade = d.curitiba();
        // Each payee's second address is written first, with the higher id; every fifth payee
        // has none, every third address no city.
        {
            // Prepared once and run for each payee, since thousands of rows are written. The block
            // ends the statements before the list is opened.
            fb::Statement cli(d.conn->Database(), d.conn->Transaction());
            cli.prepare(QStringLiteral(
                "insert into CLIENTE (ID, TIPO_CLIENTE, TIPO_PESSOA, NOME, INATIVO, IMPORTADO, TIPO1, TIPO2, TIPO3,"
                " TIPO4) values (:ID, 0, 0, :NOME, 0, 0, 1, 0, 0, 0)"));
            fb::Statement end(d.conn->Database(), d.conn->Transaction());
            end.prepare(QStringLiteral("insert into ENDERECOS (ID, CLIENTE_ID, LOGRADOURO, NUMERO, CIDADE_ID)"
                                       " values (:ID, :CLI, :RUA, :NUM, :CID)"));
            for (int i = 0; i < 2400; ++i) {
                // The three numbers are drawn in this order, so the first address gets the payee's
                // ID plus one, which the check of ENDERECO_ID further down depends on. Another
                // draw in between would break it.
                const int id = d.conn->IdGenerator();
                const int primeira = d.conn->IdGenerator();
                const int segunda = d.conn->IdGenerator();
                cli.setParam(QStringLiteral("ID"), id);
                // Even numbers are named Arlindo and odd ones Zulmira, so the filter "a" leaves
                // exactly half, 1200.
                cli.setParam(QStringLiteral("NOME"), (i % 2 ? QStringLiteral("Zulmira %1") : QStringLiteral("Arlindo %1")).arg(i));
                cli.execute();
                if (i % 5 == 0)
                    continue;
                // Writes segunda first although its ID is higher; a lookup that took the first row
                // stored would return the wrong street. The city is null when i is a multiple of
                // 3.
                for (const auto &[eid, rua, num, cid] :
                     {std::tuple{segunda, QStringLiteral("Segunda %1").arg(i), QStringLiteral("2"), QVariant()},
                      {primeira, QStringLiteral("Rua %1").arg(i), QString::number(i),
                       i % 3 == 0 ? QVariant() : QVariant(cidade)}}) {
                    end.setParam(QStringLiteral("ID"), eid);
                    end.setParam(QStringLiteral("CLI"), id);
                    end.setParam(QStringLiteral("RUA"), rua);
                    end.setParam(QStringLiteral("NUM"), num);
                    end.setParam(QStringLiteral("CID"), cid);
                    end.execute();
                }
            }
            // Commits so that the rows can be seen from outside, while keeping the transaction
            // usable.
            d.conn->Transaction().commitRetaining();
        }
        // No initials gives the long list, "a" a list half as long; the same checks run on both,
        // so the two ways of reading addresses must agree.
        for (const QString &iniciais : {QString(), QStringLiteral("a")}) {
            dados().AbrirListaTodosClientes(iniciais);
            TDataSet &l = dados().qrListCliente;
            // 2401 is the 2400 new payees plus "(Outros)", which the filter by "a" leaves out.
            QCOMPARE(l.recordCount(), iniciais.isEmpty() ? 2401 : 1200);
            int vistos = 0;
            for (l.first(); !l.eof(); l.next()) {
                const QString nome = f(l, "NOME").asString();
                // Passes over the template's payee, which has no number in its name to compare
                // against.
                if (!nome.startsWith(QStringLiteral("Arlindo")) && !nome.startsWith(QStringLiteral("Zulmira")))
                    continue;
                ++vistos;
                // The number in the name tells which case the row is: 5 has no address, 3 has one
                // without a city, and 7 is in Curitiba with the text "Rua 7, 7".
                const int i = nome.section(QLatin1Char(' '), 1).toInt();
                if (i % 5 == 0) {
                    // Without an address both columns are null, not an empty text or a lone comma.
                    QVERIFY(f(l, "ENDERECO_ID").isNull());
                    QVERIFY(f(l, "ENDERECO_FULL").isNull());
                } else {
                    QCOMPARE(f(l, "ENDERECO_ID").asInteger(), f(l, "ID").asInteger() + 1);
                    QCOMPARE(f(l, "ENDERECO_FULL").asString(), QStringLiteral("Rua %1, %1").arg(i));
                }
                const bool comCidade = i % 5 != 0 && i % 3 != 0;
                // The two columns differ when there is no city: CIDADE_NOME shows the placeholder,
                // while CIDADE_FULL stays empty.
                QCOMPARE(f(l, "CIDADE_NOME").asString(), comCidade ? QStringLiteral("Curitiba") : QStringLiteral("<não informado>"));
                QCOMPARE(f(l, "CIDADE_FULL").asString(), comCidade ? QStringLiteral("Curitiba - PR") : QString());
            }
            // Guards against a loop that skipped the rows and so checked nothing.
            QCOMPARE(vistos, iniciais.isEmpty() ? 2400 : 1200);
        }
    }

    // ---- look-ups --------------------------------------------------------------------

    void consultas()
    {
        const int pf = d.cliente({QStringLiteral("Fulano"), QStringLiteral("Fulano ME")});
        const int soRazao = d.cliente({QString(), QStringLiteral("ACME Ltda"), 1});
        const int nulos = d.cliente({QString()});
        // Set by a direct statement to get a row without a person kind, which must be read as 1
        // below.
        d.exec(QStringLiteral("update CLIENTE set TIPO_PESSOA = null where ID = :id"), {{QStringLiteral("id"), nulos}});
        QCOMPARE(dados().GetClienteNome(pf), QStringLiteral("Fulano"));
        QCOMPARE(dados().GetClienteRazaoSocial(pf), QStringLiteral("Fulano ME"));
        // With no NOME the look-up returns RAZAO_SOCIAL.
        QCOMPARE(dados().GetClienteNome(soRazao), QStringLiteral("ACME Ltda"));
        QCOMPARE(dados().GetClienteRazaoSocial(nulos), QString());
        QCOMPARE(dados().GetClienteNome(0), QString());
        QCOMPARE(dados().GetClienteNome(999999), QString());
        QCOMPARE(dados().GetTipoPessoa(pf), 0);
        QCOMPARE(dados().GetTipoPessoa(soRazao), 1);
        // A null kind, an unknown ID and a negative one all give 1, so callers cannot use this
        // result to tell whether the payee exists.
        QCOMPARE(dados().GetTipoPessoa(nulos), 1);
        QCOMPARE(dados().GetTipoPessoa(999999), 1);
        QCOMPARE(dados().GetTipoPessoa(-1), 1);
        QCOMPARE(dados().ClienteCount(), d.contar(QStringLiteral("CLIENTE")));
        // -1 means that the payee has no price table.
        QCOMPARE(dados().GetTabPrecoIdCli(pf), -1);
        QVERIFY(!dados().UsaSistemaTora(pf));
        // The result is text, and without a rule it is "-1" rather than empty.
        QCOMPARE(dados().RegraComDeColaboradorId(pf), QStringLiteral("-1"));

        // An empty street gives the empty text, even with a city.
        const int cidade = d.curitiba();
        d.endereco(pf, QString(), cidade, QStringLiteral("10"));
        QCOMPARE(dados().GetClienteEndereco(pf), QString());
        d.endereco(soRazao, QStringLiteral("Av. Brasil"), cidade, QStringLiteral("5"), QStringLiteral("Centro"),
                   QStringLiteral("80020000"), QStringLiteral("sala 2"));
        // The full layout: street, number, two blanks and complement, then on a second line
        // district, city, state and the CEP as bare digits.
        QCOMPARE(dados().GetClienteEndereco(soRazao),
                 QStringLiteral("Av. Brasil, 5  sala 2\r\nCentro - Curitiba - PR - 80020000"));
        QCOMPARE(dados().GetClienteEndereco(nulos), QString());

        dados().LoadClienteEndList(soRazao);
        QCOMPARE(dados().qrEndList.recordCount(), 1);
        // Unlike the text above, this one ends with the state and leaves the CEP out. The field
        // name has to be spelled as it is here.
        QCOMPARE(f(dados().qrEndList, "EndercoFull").asString(),
                 QStringLiteral("Av. Brasil, 5  sala 2\r\nCentro - Curitiba - PR"));

        dados().GetClienteDados(soRazao);
        QCOMPARE(f(dados().qrViewOneCli, "NOMESTR").asString(), QStringLiteral("ACME Ltda"));
        // Key is the ID as text, so it is compared with a string.
        QCOMPARE(f(dados().qrViewOneCli, "Key").asString(), QString::number(soRazao));
    }

    void camposDoSeletor()
    {
        NovoCliente pf{QStringLiteral("Fulano"), QStringLiteral("Fulano ME")};
        pf.cpf = QStringLiteral("12345678909");
        pf.telefone = QStringLiteral("41 9999-0000");
        // Only blanks, to check that such an address counts as missing in PreviewStr.
        pf.email = QStringLiteral("   ");
        pf.web = QStringLiteral("fulano.com");
        const int idPf = d.cliente(pf);
        NovoCliente pj{QStringLiteral("Acme"), QStringLiteral("ACME Ltda"), 1};
        pj.cnpj = QStringLiteral("11222333000181");
        pj.inscEstadual = QStringLiteral("123");
        const int idPj = d.cliente(pj);
        NovoCliente semRazao{QStringLiteral("Beltrano")};
        semRazao.cpf = QStringLiteral("12345678909");
        const int idSem = d.cliente(semRazao);

        // An empty search text puts no limit on the names, so all three payees can be located.
        dados().PesquisarSelCliente(QString());
        TDataSet &s = dados().qrSelClienteFin;
        QVERIFY(s.locate(QStringLiteral("ID"), idPf));
        QCOMPARE(f(s, "CPFStr").asString(), QStringLiteral("12345678909"));
        // Built from RAZAO_SOCIAL and the formatted number, even for a natural person: 12345678909
        // becomes 123.456.789-09.
        QCOMPARE(f(s, "NomeCnpj").asString(), QStringLiteral("Fulano ME | CPF: 123.456.789-09"));
        // Only the filled contacts appear, each with its label, so the blank e-mail leaves neither
        // a label nor a separator.
        QCOMPARE(f(s, "PreviewStr").asString(), QStringLiteral("Tel.: 41 9999-0000; Web: fulano.com"));
        QVERIFY(s.locate(QStringLiteral("ID"), idPj));
        // Despite its name the field holds the CNPJ when the payee is a company.
        QCOMPARE(f(s, "CPFStr").asString(), QStringLiteral("11222333000181"));
        QCOMPARE(f(s, "NomeCnpj").asString(), QStringLiteral("ACME Ltda | CNPJ: 11.222.333/0001-81"));
        QCOMPARE(f(s, "PreviewStr").asString(), QStringLiteral("Inc. Est.: 123"));
        QVERIFY(s.locate(QStringLiteral("ID"), idSem));
        // Without a RAZAO_SOCIAL the whole text is empty, even though the payee has a CPF.
        QCOMPARE(f(s, "NomeCnpj").asString(), QString());
        QCOMPARE(f(s, "TipoStr").asString(), QStringLiteral("Favorecido"));

        // The search text is bound: quotes are ordinary characters.
        dados().PesquisarSelCliente(QStringLiteral("acme"));
        QCOMPARE(s.recordCount(), 1);
        // Pasted into the SQL this text would match every payee; bound, it is just a name that
        // nobody has.
        dados().PesquisarSelCliente(QStringLiteral("x' or '1'='1"));
        QCOMPARE(s.recordCount(), 0);
        s.close();
    }

    // The pickers list by kind, person kind and name, whichever search fills them.
    void ordemDosSeletores()
    {
        const int cidade = d.curitiba();
        // Created out of the expected order, so a picker that returned rows as they were inserted
        // would fail.
        const QList<NovoCliente> novos = {
            {QStringLiteral("Marta Colab"), {}, 0, 2}, {QStringLiteral("Mario Empresa"), {}, 1, 0},
            {QStringLiteral("Marcos"), {}, 0, 0},     {QStringLiteral("Maria"), {}, 0, 0},
            {QStringLiteral("Mariana SA"), {}, 1, 0}, {QStringLiteral("Maura"), {}, 0, 2}};
        // The city serves two purposes: it marks these six rows for the filter in nomes, and it is
        // what the extended search looks for.
        for (const NovoCliente &c : novos)
            d.exec(QStringLiteral("update CLIENTE set CIDADE_ID = :c where ID = :id"),
                   {{QStringLiteral("c"), cidade}, {QStringLiteral("id"), d.cliente(c)}});
        const QStringList esperados = {QStringLiteral("Marcos"),      QStringLiteral("Maria"),
                                       QStringLiteral("Mariana SA"),  QStringLiteral("Mario Empresa"),
                                       QStringLiteral("Marta Colab"), QStringLiteral("Maura")};
        TDataSet &s = dados().qrSelClienteFin;
        // Keeps only the rows in Curitiba, as a search may also return payees that the test did
        // not create.
        auto nomes = [&s] {
            QStringList r;
            for (s.first(); !s.eof(); s.next())
                if (f(s, "CIDADE_NOME").asString() == QStringLiteral("Curitiba"))
                    r << f(s, "NOME").asString();
            return r;
        };
        dados().PesquisarSelCliente(QStringLiteral("ma"));
        QCOMPARE(nomes(), esperados);
        dados().PesquisarSelClienteExt(QStringLiteral("curitiba"), 0, false, false);
        QCOMPARE(nomes(), esperados);
        dados().MostrarTodosSelCliente(0, false, false);
        QCOMPARE(nomes(), esperados);
        s.close();
    }

    void findPessoa()
    {
        const int cidade = d.curitiba();
        // NOME is an empty string here, not null; the name shown must fall back to RAZAO_SOCIAL in
        // this case too.
        NovoCliente pj{QStringLiteral(""), QStringLiteral("ACME Ltda"), 1};
        pj.cnpj = QStringLiteral("11.222.333/0001-81");
        pj.inscEstadual = QStringLiteral("12.345-6");
        const int idPj = d.cliente(pj);
        const int end = d.endereco(idPj, QStringLiteral("Av. Brasil"), cidade, QStringLiteral("5"),
                                   QStringLiteral("Centro"), QStringLiteral("80020000"));
        // A second address with a higher ID; the person object must carry the first one, whose ID
        // was kept in end.
        d.endereco(idPj, QStringLiteral("Segunda"));
        NovoCliente pf{QStringLiteral("Fulano")};
        pf.cpf = QStringLiteral("123.456.789-09");
        const int idPf = d.cliente(pf);

        std::unique_ptr<TPessoa> p = d.pessoas->PessoaById(idPj);
        // TIPO_PESSOA decides the class of the object, so the cast fails if a company came back as
        // a natural person.
        auto *j = dynamic_cast<TPessoaJuridica *>(p.get());
        QVERIFY(j);
        QCOMPARE(j->ID(), idPj);
        QCOMPARE(j->RazaoSocial(), QStringLiteral("ACME Ltda"));
        QCOMPARE(j->NomeExibicao(), QStringLiteral("ACME Ltda"));
        // Punctuation is taken out of the stored numbers: 11.222.333/0001-81 becomes fourteen
        // digits, and likewise 12.345-6 becomes 123456.
        QCOMPARE(j->CNPJ(), QStringLiteral("11222333000181"));
        QCOMPARE(j->InscEstadual(), QStringLiteral("123456"));
        TznEndereco *e = j->Endereco();
        QVERIFY(e);
        QCOMPARE(e->ID(), end);
        QCOMPARE(e->Logradouro(), QStringLiteral("Av. Brasil"));
        QCOMPARE(e->Numero(), QStringLiteral("5"));
        QCOMPARE(e->Bairro(), QStringLiteral("Centro"));
        QCOMPARE(e->CEP(), QStringLiteral("80020000"));
        QCOMPARE(e->CidadeId(), cidade);
        QCOMPARE(e->CidadeNome(), QStringLiteral("Curitiba"));
        QCOMPARE(e->CidadeCodIbge(), QStringLiteral("4106902"));
        QCOMPARE(e->UFSigla(), QStringLiteral("PR"));
        QVERIFY(e->Telefone().isEmpty() && e->EMail().isEmpty());
        QVERIFY(e->Cidade());
        QCOMPARE(e->Cidade()->Nome(), QStringLiteral("Curitiba"));
        QVERIFY(e->Estado());
        QCOMPARE(e->Estado()->Sigla(), QStringLiteral("PR"));
        QCOMPARE(e->Estado()->Nome(), QStringLiteral("Paraná"));
        QCOMPARE(e->Estado()->CodIBGE(), QStringLiteral("41"));

        // The assignment destroys the first person, so j must not be used after it. This call goes
        // through the module itself instead of the people controller.
        p = dados().FindPessoa(idPf);
        auto *fi = dynamic_cast<TPessoaFisica *>(p.get());
        QVERIFY(fi);
        QCOMPARE(fi->Nome(), QStringLiteral("Fulano"));
        QCOMPARE(fi->CPF(), QStringLiteral("12345678909"));
        // A payee without addresses gives a null pointer, not an empty address, so callers have to
        // test it.
        QVERIFY(!fi->Endereco());
        // The person is a copy of the values: both queries used to fill it are closed again while
        // the object is still in use.
        QVERIFY(!dados().qrFindCliente.active());
        QVERIFY(!dados().qrCliente_End.active());

        // A payee deleted meanwhile.
        m_user->Yes();
        dados().ExcluirCliente(idPf);
        // A deleted ID and an impossible one both give a null pointer, without a message to the
        // user.
        QVERIFY(!d.pessoas->PessoaById(idPf));
        QVERIFY(!d.pessoas->PessoaById(-1));
    }

    void clientesFavoritos()
    {
        QVERIFY(dados().ClientesFavoritos().empty());
        NovoCliente a{QStringLiteral("Zé"), {}, 0};
        a.pdvFav = 1;
        NovoCliente b{QString(), QStringLiteral("ACME Ltda"), 1};
        b.pdvFav = 1;
        NovoCliente inativo{QStringLiteral("Inativo")};
        inativo.pdvFav = 1;
        // A favourite that is inactive must stay out of the result, hence two objects from three
        // favourites.
        inativo.inativo = 1;
        const int idA = d.cliente(a);
        const int idB = d.cliente(b);
        d.cliente(inativo);
        const std::vector<std::unique_ptr<TPessoa>> favs = dados().ClientesFavoritos();
        QCOMPARE(int(favs.size()), 2);
        // Ordered by NOME: a null name first.
        QCOMPARE(favs[0]->ID(), idB);
        QVERIFY(dynamic_cast<TPessoaJuridica *>(favs[0].get()));
        QCOMPARE(favs[0]->NomeExibicao(), QStringLiteral("ACME Ltda"));
        QCOMPARE(favs[1]->ID(), idA);
        QVERIFY(dynamic_cast<TPessoaFisica *>(favs[1].get()));
        // The objects stand on their own once returned, so the query behind them can already be
        // closed.
        QVERIFY(!dados().qrViewCliFav.active());
    }

    // Several users share one dataset, each known by a tag. Closing for 12 leaves it open because
    // 11 still needs it; it closes when the last tag is gone.
    void viewClientePorTag()
    {
        dados().AbrirViewCliente(11);
        dados().AbrirViewCliente(12);
        dados().FecharViewCliente(12);
        QVERIFY(dados().qrViewCliente.active());
        dados().FecharViewCliente(11);
        QVERIFY(!dados().qrViewCliente.active());
    }
};

// The editors are replaced by lambdas and the messages by scripted answers, so the tests run
// without a GUI application.
QTEST_GUILESS_MAIN(tst_TClienteData)
#include "tst_TClienteData.moc"
