// The addresses module on a real data file: a payee's addresses as objects, the address
// for a use chosen by its label with the fall-back to any address, and the state and city
// finders.

#include "ClientesFixture.h"

#include "contacts/TEnderecosData.h"

#include <QtTest>

using namespace clientes;

// Each case runs against an open data file: init opens the fixture and builds a new module, and
// cleanup takes both down in the reverse order. The cases insert their own clients, addresses and
// cities, then compare the objects the module returns with what was inserted or with the
// template's Curitiba and PR rows.
class tst_TEnderecosData : public QObject
{
    Q_OBJECT

private:
    Fixture d;
    std::unique_ptr<TEnderecosData> m_dados;

    // The fixture's insert takes no label, so a second statement fills NOME together with fixed
    // reference, contact and phone values. The returned id is what the cases use to find the
    // address again.
    int endereco(int cliente, const QString &rotulo, const QString &rua)
    {
        const int id = d.endereco(cliente, rua, d.curitiba(), QStringLiteral("10"), QStringLiteral("Centro"),
                                  QStringLiteral("80020000"));
        d.exec(QStringLiteral("update ENDERECOS set NOME = :n, REFERENCIA = 'Praça', CONTATO = 'Ana', TELEFONE = '41'"
                              " where ID = :id"),
               {{QStringLiteral("n"), rotulo}, {QStringLiteral("id"), id}});
        return id;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // QVERIFY returns from init on failure, so the module is built only once the data file is
        // open.
        QVERIFY(d.abrir());
        m_dados = std::make_unique<TEnderecosData>();
    }
    void cleanup()
    {
        // The module goes first because it holds a query, which must not outlive the open data
        // file.
        m_dados.reset();
        d.fechar();
    }

    void getEnderecos()
    {
        // A client without addresses yields a null pointer, not an empty list, so callers have to
        // test the result before using it.
        const int semNada = d.cliente({QStringLiteral("Sem endereço")});
        QVERIFY(!m_dados->GetEnderecos(semNada));
        const int cli = d.cliente({QStringLiteral("Fulano")});
        const int a = endereco(cli, QStringLiteral("Residencial"), QStringLiteral("Rua A"));
        const int b = endereco(cli, QStringLiteral("Comercial"), QStringLiteral("Rua B"));
        std::unique_ptr<TListaEnderecos> lista = m_dados->GetEnderecos(cli);
        QVERIFY(lista);
        QCOMPARE(int(lista->size()), 2);
        // The list is read by address id, not by position: at(a) takes the value returned by the
        // insert.
        const TznEndereco &e = *lista->at(a);
        QCOMPARE(e.ID(), a);
        QCOMPARE(e.Nome(), QStringLiteral("Residencial"));
        QCOMPARE(e.Logradouro(), QStringLiteral("Rua A"));
        QCOMPARE(e.Numero(), QStringLiteral("10"));
        QCOMPARE(e.Bairro(), QStringLiteral("Centro"));
        // Only the city id was given to the insert; the name, IBGE code and state letters checked
        // next have to be looked up from the city by the module.
        QCOMPARE(e.CidadeId(), d.curitiba());
        QCOMPARE(e.CidadeNome(), QStringLiteral("Curitiba"));
        QCOMPARE(e.CidadeCodIbge(), QStringLiteral("4106902"));
        QCOMPARE(e.UFSigla(), QStringLiteral("PR"));
        QCOMPARE(e.CEP(), QStringLiteral("80020000"));
        QCOMPARE(e.Referencia(), QStringLiteral("Praça"));
        QCOMPARE(e.Contato(), QStringLiteral("Ana"));
        QCOMPARE(e.Telefone(), QStringLiteral("41"));
        // The city is present as id and texts only. No TznCidade object is attached to addresses
        // from the list, so Cidade() is null here.
        QVERIFY(!e.Cidade());
        QCOMPARE(lista->at(b)->Logradouro(), QStringLiteral("Rua B"));
        // The objects are complete copies of the rows, since the query is already closed when the
        // list is handed over.
        QVERIFY(!m_dados->qrEndList.active());
    }

    // Labels are inserted in the order given. Where a label should match, it stands second, so a
    // lookup that simply took the first address would fail; the last row turns this round and
    // expects the first.
    void enderecoPorUso_data()
    {
        QTest::addColumn<QStringList>("rotulos");
        QTest::addColumn<int>("uso");
        QTest::addColumn<QString>("esperado");
        // No label speaks of delivery, so the only address there is gets returned.
        QTest::addRow("entrega cai no residencial")
            << QStringList{QStringLiteral("Residencial")} << int(tueEntrega) << QStringLiteral("Residencial");
        // The word is found inside a longer label and in capitals, and it wins over the address
        // that served as fall-back in the row above.
        QTest::addRow("entrega") << QStringList{QStringLiteral("Residencial"), QStringLiteral("Local de ENTREGA")}
                                 << int(tueEntrega) << QStringLiteral("Local de ENTREGA");
        // The label need not name the use itself: "Sede da empresa" serves as commercial, and
        // "Casa" as residential in the next row.
        QTest::addRow("comercial por empresa")
            << QStringList{QStringLiteral("Casa"), QStringLiteral("Sede da empresa")} << int(tueComercial)
            << QStringLiteral("Sede da empresa");
        QTest::addRow("residencial por casa")
            << QStringList{QStringLiteral("Escritório"), QStringLiteral("Casa")} << int(tueResidencial)
            << QStringLiteral("Casa");
        QTest::addRow("nota fiscal") << QStringList{QStringLiteral("Principal"), QStringLiteral("NF")}
                                     << int(tueNotaFiscal) << QStringLiteral("NF");
        QTest::addRow("cobrança") << QStringList{QStringLiteral("Principal"), QStringLiteral("Financeiro")}
                                  << int(tueCobranca) << QStringLiteral("Financeiro");
        // The default use ignores labels, so "Entrega" gains nothing from its name.
        QTest::addRow("padrão: o primeiro") << QStringList{QStringLiteral("Principal"), QStringLiteral("Entrega")}
                                            << int(tuePadrao) << QStringLiteral("Principal");
    }
    void enderecoPorUso()
    {
        QFETCH(QStringList, rotulos);
        QFETCH(int, uso);
        QFETCH(QString, esperado);
        const int cli = d.cliente({QStringLiteral("Fulano")});
        // The street repeats the label, for example "Rua de NF", so checking both fields shows
        // that they come from the same row.
        for (const QString &r : rotulos)
            endereco(cli, r, QStringLiteral("Rua de ") + r);
        // The use travels through the data table as an int and becomes the enum again here.
        std::unique_ptr<TznEndereco> e = m_dados->GetEnderecoDeCliente(cli, TTipoUsoEndereco(uso));
        QVERIFY(e);
        QCOMPARE(e->Nome(), esperado);
        QCOMPARE(e->Logradouro(), QStringLiteral("Rua de ") + esperado);
        // The fall-back stays within the client: Fulano has addresses at this point, yet another
        // client without one gets null.
        QVERIFY(!m_dados->GetEnderecoDeCliente(d.cliente({QStringLiteral("Outro")}), tueEntrega));
    }

    void estadosECidades()
    {
        std::unique_ptr<TznEstado> pr = m_dados->FindEstadoBySigla(QStringLiteral("PR"));
        QVERIFY(pr);
        QCOMPARE(pr->ID(), 41);
        QCOMPARE(pr->Nome(), QStringLiteral("Paraná"));
        QCOMPARE(pr->CodIBGE(), QStringLiteral("41"));
        // Filling the object from the data must not leave it marked as new or changed.
        QCOMPARE(pr->State(), esUnchanged);
        QCOMPARE(m_dados->FindEstadoById(41)->Sigla(), QStringLiteral("PR"));
        // Pasted between quotes in a statement, this text would make the condition true for every
        // state. Null shows that it is compared as one plain value.
        QVERIFY(!m_dados->FindEstadoBySigla(QStringLiteral("P' or '1'='1")));
        QVERIFY(!m_dados->FindEstadoById(-5));

        std::unique_ptr<TznCidade> c = m_dados->FindCidadeByCodIBGE(QStringLiteral("4106902"));
        QVERIFY(c);
        QCOMPARE(c->ID(), d.curitiba());
        QCOMPARE(c->Nome(), QStringLiteral("Curitiba"));
        // Unlike the city of a listed address, a city from the finders brings its state as an
        // object.
        QVERIFY(c->Estado());
        QCOMPARE(c->Estado()->Sigla(), QStringLiteral("PR"));
        QCOMPARE(c->Estado()->ID(), 41);
        QCOMPARE(m_dados->FindCidadeByID(d.curitiba())->CodIBGE(), QStringLiteral("4106902"));
        QVERIFY(!m_dados->FindCidadeByCodIBGE(QStringLiteral("0")));
        QVERIFY(!m_dados->FindCidadeByCodIBGE(QStringLiteral("4106902' or '1'='1")));

        // A city without state still carries an (empty) state.
        const int semEstado = d.conn->IdGenerator();
        // The insert names no state, so the id expected below is 0 and the letters are empty, and
        // callers can read Estado() without a null test.
        d.exec(QStringLiteral("insert into CIDADE (ID, NOME, CODIGO_IBGE) values (:id, 'Nova', '1')"),
               {{QStringLiteral("id"), semEstado}});
        c = m_dados->FindCidadeByID(semEstado);
        QVERIFY(c && c->Estado());
        QCOMPARE(c->Estado()->ID(), 0);
        QVERIFY(c->Estado()->Sigla().isEmpty());
    }
};

// No widgets are needed, so a core application is enough. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_TEnderecosData)
#include "tst_TEnderecosData.moc"
