// The company record's view, its editing through a stand-in dialog, the temporary logo
// files, the company entity, and the open-task count, over the template data file.

#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "TestDataFile.h"
#include "base/znDialogs.h"
#include "contacts/TEmpresaData.h"
#include "contacts/TPessoa.h"
#include "contacts/TTarefasData.h"
#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <memory>

// Each test, and each data row, runs on a fresh copy of the template, so the tests may delete or
// overwrite rows freely. TEmpresaData and TTarefasData are built without a connection argument,
// which is why init() must have connected m_conn before a test body creates them.
class tst_TEmpresaData : public QObject
{
    Q_OBJECT

private:
    // Declared before the connection, so that on destruction the connection goes first and the
    // file after it.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;

    // Runs one statement on the connection's own transaction, binding params by name. The
    // retaining commit publishes the change to other transactions, such as the one in valor(), and
    // leaves this one usable for the next call.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        fb::Statement st(m_conn->Database(), m_conn->Transaction());
        st.prepare(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.setParam(it.key(), it.value());
        st.execute();
        m_conn->Transaction().commitRetaining();
    }
    // Reads the first column of the first row through a separate transaction, so it sees what was
    // really committed and not pending work of the object under test. A null result can mean
    // either no row or a NULL column.
    QVariant valor(const QString &sql)
    {
        fb::Transaction outra(m_conn->Database());
        const QList<QVariantList> rows = fb::queryRows(m_conn->Database(), outra, sql);
        outra.commit();
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    void curitiba()
    {
        // The state goes in first because the city row refers to it through ESTADO_ID.
        exec("insert into ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) values (990001, 'PR', 'Paraná', '41')");
        exec("insert into CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) values (990002, 'Curitiba', '4106902', 990001)");
    }

private Q_SLOTS:
    void init()
    {
        // A skip here also keeps the test body from running, so a machine without the template
        // reports skips and not failures.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_file = std::make_unique<TestDataFile>();
        QVERIFY(m_file->copyTemplate());
        m_conn = std::make_unique<TConnection>();
        m_conn->Conectar(m_file->path());
    }
    void cleanup()
    {
        // Undoes the Fixar() of editarEmpresa even when a failed check left that test early, so a
        // fixed time can't leak into the next one.
        Relogio::Soltar();
        // Reverse order of init(): the connection has to be closed before its file object goes.
        // Resetting an empty pointer does nothing, so a skipped init() is harmless here.
        m_conn.reset();
        m_file.reset();
    }

    // The separator " | " belongs between two present values; with one of them missing the other
    // stands alone, and with both missing the result is empty.
    void viewAndCalculatedFields_data()
    {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("telWeb");
        QTest::addRow("both") << "(41) 3333-4444" << "www.exemplo.com.br" << "(41) 3333-4444 | www.exemplo.com.br";
        QTest::addRow("telephone only") << "(41) 3333-4444" << "" << "(41) 3333-4444";
        QTest::addRow("web only") << "" << "www.exemplo.com.br" << "www.exemplo.com.br";
        QTest::addRow("neither") << "" << "" << "";
    }
    void viewAndCalculatedFields()
    {
        QFETCH(QString, tel);
        QFETCH(QString, web);
        QFETCH(QString, telWeb);
        exec("insert into ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) values (990001, 'PR', 'Paraná', '41')");
        exec("insert into CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) values (990002, 'Curitiba', '4106902', 990001)");
        // An empty test value is bound as a null QVariant, so the column holds NULL and not an
        // empty string.
        exec("update EMPRESA set NOME = :NOME, TELEFONE = :TEL, WEB = :WEB, ENDERECO = 'Rua XV', ENDERECO_NUM = '10',"
             " ENDERECO_COMP = 'sala 2', CEP = '80020-000', CNPJ = '11222333000181',"
             " CIDADE_ID = 990002",
             {{"NOME", "Padaria São João"}, {"TEL", tel.isEmpty() ? QVariant() : tel},
              {"WEB", web.isEmpty() ? QVariant() : web}});
        // Built after the inserts and the update, because the view is already open when the
        // constructor returns and would otherwise show the older row.
        TEmpresaData empresa;
        QCOMPARE(EmpresaData, &empresa);
        THIBQuery &v = *empresa.qrViewEmpresa;
        QVERIFY(v.active());
        QCOMPARE(v.fieldByName("NOME").asString(), QStringLiteral("Padaria São João"));
        QCOMPARE(v.fieldByName("TelWeb").asString(), telWeb);
        QCOMPARE(v.fieldByName("CIDADE_UF").asString(), QStringLiteral("Curitiba - PR"));
        QCOMPARE(v.fieldByName("COD_MUNICIPIO").asString(), QStringLiteral("4106902"));
        // The stored digits 11222333000181 come out as 11.222.333/0001-81, and the lines are
        // joined with CR LF.
        QCOMPARE(v.fieldByName("EnderecoStr").asString(),
                 QStringLiteral("Rua XV, 10 sala 2\r\nCuritiba - PR - 80020-000\r\nCNPJ: 11.222.333/0001-81"));
    }

    void updateQRViewShowsTheNewName()
    {
        TEmpresaData empresa;
        QVERIFY(empresa.qrViewEmpresa->fieldByName("NOME").isNull());
        exec("insert into ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) values (990001, 'PR', 'Paraná', '41')");
        exec("insert into CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) values (990002, 'Curitiba', '4106902', 990001)");
        exec("update EMPRESA set NOME = 'Maria da Silva'");
        // The change is committed, yet the open view still holds the row it fetched earlier. It
        // takes UpdateQRView() to make it visible.
        QVERIFY(empresa.qrViewEmpresa->fieldByName("NOME").isNull());
        empresa.UpdateQRView();
        QCOMPARE(empresa.qrViewEmpresa->fieldByName("NOME").asString(), QStringLiteral("Maria da Silva"));
    }

    // Confirmed, the row is stamped, written and the view reopened; cancelled, nothing is
    // written; the row query is closed either way. With no row at all the dialog gets a new one.
    void editarEmpresa()
    {
        GuardaDialogos<TEmpresaData> guarda;
        TEmpresaData empresa;
        int resposta = kit::mrCancel;
        TrocarDialogo<TEmpresaData>(&TDialogosEmpresa::ShowEmpresa, [&](bool) {
            TIBQuery &q = *empresa.qrEmpresa;
            q.edit();
            q.fieldByName("NOME").setAsString("Ana Souza");
            return resposta;
        });
        Relogio::Fixar(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        // The template's own stamp is kept for comparison, so the test doesn't depend on its
        // value.
        const QVariant antes = valor("select ATUALIZADO from EMPRESA");
        QVERIFY(!empresa.EditarEmpresa(false));
        QVERIFY(!empresa.qrEmpresa->active());
        QVERIFY(valor("select NOME from EMPRESA").isNull());
        QCOMPARE(valor("select ATUALIZADO from EMPRESA"), antes);

        resposta = kit::mrOk;
        QVERIFY(empresa.EditarEmpresa(false));
        QVERIFY(!empresa.qrEmpresa->active());
        QCOMPARE(valor("select NOME from EMPRESA").toString(), QStringLiteral("Ana Souza"));
        QCOMPARE(valor("select ATUALIZADO from EMPRESA").toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        QCOMPARE(empresa.qrViewEmpresa->fieldByName("NOME").asString(), QStringLiteral("Ana Souza"));

        exec("delete from PERFIL_ATOR_DFE");
        exec("delete from EMPRESA");
        QVERIFY(empresa.EditarEmpresa(false));
        QCOMPARE(valor("select count(*) from EMPRESA").toInt(), 1);
        QVERIFY(valor("select ID from EMPRESA").toInt() > 0);
        QCOMPARE(valor("select TIPO_PESSOA from EMPRESA").toInt(), 1);
        QCOMPARE(empresa.qrViewEmpresa->fieldByName("NOME").asString(), QStringLiteral("Ana Souza"));
    }

    // The logo goes to a private folder as "logo." + LOGO_EXT, from the row and from the
    // view; ApagarLogoTemp removes the folders; no logo gives no file.
    void logoTemporario()
    {
        TEmpresaData empresa;
        QVERIFY(!empresa.TemLogo());
        QVERIFY(empresa.CarregarImagemTemp().isEmpty());
        QVERIFY(empresa.CarregarImagemTempView().isEmpty());
        // The leading bytes are not valid text, so a conversion to a string on the way in or out
        // would make the comparison with the file fail.
        const QByteArray bytes = QByteArray("\xff\xd8\xff\xe0") + " not really a jpeg";
        fb::Statement st(m_conn->Database(), m_conn->Transaction());
        st.prepare("update EMPRESA set LOGO_IMG = :img, LOGO_EXT = :ext");
        st.setParam("img", bytes);
        // Just the part after the last dot is stored: "minha.marca.jpeg" gives "jpeg", and the
        // temporary file is then called logo.jpeg.
        st.setParam("ext", ExtensaoLogo("/fotos/minha.marca.jpeg"));
        st.execute();
        m_conn->Transaction().commitRetaining();
        // True even before the view is refreshed, so TemLogo() doesn't depend on the view's older
        // row. CarregarImagemTempView() does read the view, hence the UpdateQRView() that follows.
        QVERIFY(empresa.TemLogo());
        empresa.UpdateQRView();

        const QString doRegistro = empresa.CarregarImagemTemp();
        const QString daVisao = empresa.CarregarImagemTempView();
        QVERIFY(!empresa.qrEmpresa->active());
        for (const QString &arquivo : {doRegistro, daVisao}) {
            QCOMPARE(QFileInfo(arquivo).fileName(), QStringLiteral("logo.jpeg"));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), bytes);
            // The folder must give other users neither read nor write permission; group
            // permissions are not checked.
            QCOMPARE(QFileInfo(QFileInfo(arquivo).path()).permissions() & (QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        }
        // The two calls make two folders, so ApagarLogoTemp() has to remember both and not just
        // the latest.
        QVERIFY(QFileInfo(doRegistro).path() != QFileInfo(daVisao).path());
        empresa.ApagarLogoTemp();
        QVERIFY(!QFileInfo::exists(QFileInfo(doRegistro).path()));
        QVERIFY(!QFileInfo::exists(QFileInfo(daVisao).path()));
    }

    // The extension is limited to four characters, so "tiff2" becomes "tiff" while "jpeg" fits
    // whole. A name without a dot gives an empty string.
    void extensaoDoLogo_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("ext");
        QTest::addRow("jpeg keeps its four letters") << "C:/img/logo.jpeg" << "jpeg";
        QTest::addRow("png") << "/tmp/a.b/marca.png" << "png";
        QTest::addRow("longer cut to the column") << "/tmp/marca.tiff2" << "tiff";
        QTest::addRow("none") << "/tmp/marca" << "";
    }
    void extensaoDoLogo()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, ext);
        QCOMPARE(ExtensaoLogo(arquivo), ext);
    }

    // The company with its address, city and state, the CNPJ without punctuation.
    void getEmpresa()
    {
        curitiba();
        // The CNPJ is stored with punctuation here and must come back as 11222333000181, whereas
        // the CEP keeps its hyphen. The template's row is updated and not inserted, so the
        // expected ID 1 is its own.
        exec("update EMPRESA set NOME = 'Padaria', RAZAO_SOCIAL = 'Padaria Ltda', CNPJ = '11.222.333/0001-81',"
             " INSCESTADUAL = '123', ENDERECO = 'Rua XV', ENDERECO_NUM = '10', ENDERECO_COMP = 'sala 2',"
             " BAIRRO = 'Centro', CEP = '80020-000', EMAIL = 'a@b.com', TELEFONE = '(41) 3333-4444',"
             " CIDADE_ID = 990002");
        TEmpresaData empresa;
        const std::unique_ptr<TPessoaJuridica> e = empresa.GetEmpresa();
        QCOMPARE(e->ID(), 1);
        QCOMPARE(e->Nome(), QStringLiteral("Padaria"));
        QCOMPARE(e->RazaoSocial(), QStringLiteral("Padaria Ltda"));
        QCOMPARE(e->CNPJ(), QStringLiteral("11222333000181"));
        QCOMPARE(e->InscEstadual(), QStringLiteral("123"));
        TznEndereco *end = e->Endereco();
        QVERIFY(end);
        QCOMPARE(end->Logradouro(), QStringLiteral("Rua XV"));
        QCOMPARE(end->Numero(), QStringLiteral("10"));
        QCOMPARE(end->Complemento(), QStringLiteral("sala 2"));
        QCOMPARE(end->Bairro(), QStringLiteral("Centro"));
        QCOMPARE(end->CEP(), QStringLiteral("80020-000"));
        QCOMPARE(end->EMail(), QStringLiteral("a@b.com"));
        QCOMPARE(end->Telefone(), QStringLiteral("(41) 3333-4444"));
        QCOMPARE(end->CidadeId(), 990002);
        QCOMPARE(end->CidadeNome(), QStringLiteral("Curitiba"));
        QCOMPARE(end->CidadeCodIbge(), QStringLiteral("4106902"));
        QCOMPARE(end->UFSigla(), QStringLiteral("PR"));
        // Checked before the state is dereferenced on the next line, so a missing state fails the
        // test instead of crashing it.
        QVERIFY(end->Estado());
        QCOMPARE(end->Estado()->CodIBGE(), QStringLiteral("41"));
    }

    // Without a tax regime the user is told and the dialog asked (with the NFe page).
    void empresaTemRegime()
    {
        GuardaDialogos<TEmpresaData> guarda;
        KitTestResponder user;
        TEmpresaData empresa;
        bool nfe = false;
        // Records the argument it was called with and sets the regime on the row, as a user
        // filling in the dialog would.
        TrocarDialogo<TEmpresaData>(&TDialogosEmpresa::ShowEmpresa, [&](bool ShowNFEInfo) {
            nfe = ShowNFEInfo;
            empresa.qrEmpresa->edit();
            empresa.qrEmpresa->fieldByName("COD_REGIME_TRIBUTARIO").setAsInteger(1);
            return int(kit::mrOk);
        });
        // The expected message is queued before the call that shows it; Pending() at 0 afterwards
        // proves it was used.
        user.Ok(QStringLiteral("Antes de cadastrar Regras Fiscais é preciso confirmar o Regime Tributário"));
        QVERIFY(empresa.EmpresaTemRegime());
        QVERIFY(nfe);
        QCOMPARE(user.Pending(), 0);
        // The regime is now stored, so the second call succeeds without telling the user again and
        // the request count stays at 1.
        QVERIFY(empresa.EmpresaTemRegime());
        QCOMPARE(user.Requests().size(), 1);
    }

    void openTasksOfEveryUser()
    {
        TTarefasData tarefas;
        QCOMPARE(TarefasData, &tarefas);
        QCOMPARE(tarefas.TarefasAbertas(), 0);
        int id = 100;
        // Braced initialisers run left to right, so id % 3 uses the id just incremented. Status 0
        // falls on ids 101, 102 and 107, of users 2, 0 and 2: three open tasks over two users,
        // while statuses 1 to 4 don't count.
        for (int status : {0, 0, 1, 2, 3, 4, 0})
            exec("insert into TAREFAS (ID, USUARIO_ID, DESCRICAO, STATUS) values (:ID, :U, 'Tarefa', :S)",
                 {{"ID", ++id}, {"U", id % 3}, {"S", status}});
        QCOMPARE(tarefas.TarefasAbertas(), 3);
        // The count query is closed again after use, so the next call reads fresh data.
        QVERIFY(!tarefas.qrQtdeTarefas->active());
    }
};

QTEST_GUILESS_MAIN(tst_TEmpresaData)
#include "tst_TEmpresaData.moc"
