// The company record's view and the open-task count, over the template data file.

#include "TestDataFile.h"
#include "contacts/TEmpresaData.h"
#include "contacts/TTarefasData.h"
#include "data/THIBQuery.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QtTest>
#include <memory>

class tst_TEmpresaData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;

    void exec(const QString &sql, const QVariantMap &params = {})
    {
        fb::Statement st(m_conn->Database(), m_conn->Transaction());
        st.prepare(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.setParam(it.key(), it.value());
        st.execute();
        m_conn->Transaction().commitRetaining();
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_file = std::make_unique<TestDataFile>();
        QVERIFY(m_file->copyTemplate());
        m_conn = std::make_unique<TConnection>();
        m_conn->Conectar(m_file->path());
    }
    void cleanup()
    {
        m_conn.reset();
        m_file.reset();
    }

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
        exec("update EMPRESA set NOME = :NOME, TELEFONE = :TEL, WEB = :WEB, ENDERECO = 'Rua XV', ENDERECO_NUM = '10',"
             " ENDERECO_COMP = 'sala 2', CEP = '80020-000', CNPJ = '11222333000181',"
             " CIDADE_ID = 990002",
             {{"NOME", "Padaria São João"}, {"TEL", tel.isEmpty() ? QVariant() : tel},
              {"WEB", web.isEmpty() ? QVariant() : web}});
        TEmpresaData empresa;
        QCOMPARE(EmpresaData, &empresa);
        THIBQuery &v = *empresa.qrViewEmpresa;
        QVERIFY(v.active());
        QCOMPARE(v.fieldByName("NOME").asString(), QStringLiteral("Padaria São João"));
        QCOMPARE(v.fieldByName("TelWeb").asString(), telWeb);
        QCOMPARE(v.fieldByName("CIDADE_UF").asString(), QStringLiteral("Curitiba - PR"));
        QCOMPARE(v.fieldByName("COD_MUNICIPIO").asString(), QStringLiteral("4106902"));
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
        QVERIFY(empresa.qrViewEmpresa->fieldByName("NOME").isNull());
        empresa.UpdateQRView();
        QCOMPARE(empresa.qrViewEmpresa->fieldByName("NOME").asString(), QStringLiteral("Maria da Silva"));
    }

    void openTasksOfEveryUser()
    {
        TTarefasData tarefas;
        QCOMPARE(TarefasData, &tarefas);
        QCOMPARE(tarefas.TarefasAbertas(), 0);
        int id = 100;
        for (int status : {0, 0, 1, 2, 3, 4, 0})
            exec("insert into TAREFAS (ID, USUARIO_ID, DESCRICAO, STATUS) values (:ID, :U, 'Tarefa', :S)",
                 {{"ID", ++id}, {"U", id % 3}, {"S", status}});
        QCOMPARE(tarefas.TarefasAbertas(), 3);
        QVERIFY(!tarefas.qrQtdeTarefas->active());
    }
};

QTEST_GUILESS_MAIN(tst_TEmpresaData)
#include "tst_TEmpresaData.moc"
